# The pictures of the example drawings, made by the tool itself and checked
# by programs of their own: xmllint reads every SVG as XML, rsvg-convert turns
# the index drawing's preview into a PNG. Everything goes to OUT in the build
# tree; examples/ is only read (--preview-only writes no index drawing).
#
# cmake -DCLI=... -DEXAMPLES=... -DOUT=... -DXMLLINT=... -DRSVG=... -P ExamplePictures.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT err STREQUAL "")
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "${command}\nexit status ${status}\n${out}${err}")
  endif()
endfunction()

# The index drawing of tools/run-example: five drawings, 3 x 2 cells on A3,
# each drawing embedded in its cell.
set(drawings site-plan.jww 平面図.jww elevation.jww SECTION.JWW detail-A.jww)
list(TRANSFORM drawings PREPEND ${EXAMPLES}/)
run(${CLI} --embed --preview-only --preview ${OUT}/index-preview.svg --paper A3L --grid 3x2 ${drawings})

# Each example drawing read back and drawn on its own.
foreach(drawing ${drawings})
  get_filename_component(name ${drawing} NAME_WE)
  run(${CLI} --render ${drawing} ${OUT}/${name}.svg)
endforeach()

file(GLOB pictures ${OUT}/*.svg)
list(LENGTH pictures count)
if(NOT count EQUAL 6)
  message(FATAL_ERROR "expected 6 pictures in ${OUT}, found ${count}")
endif()
run(${XMLLINT} --noout --nonet ${pictures})

run(${RSVG} --width 1600 --background-color white --output ${OUT}/index-preview.png ${OUT}/index-preview.svg)
file(SIZE ${OUT}/index-preview.png size)
if(size LESS 10000)
  message(FATAL_ERROR "${OUT}/index-preview.png has only ${size} bytes")
endif()
message(STATUS "index-preview.png: ${size} bytes in ${OUT}")
