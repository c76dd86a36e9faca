/*
 * Streams a drawing's SVG picture into a file and rewords failures so that they name the picture's
 * path. CheckPicturePath makes the path test on its own, for a caller with other files to write
 * first.
 */
#include "cli/Picture.hpp"

#include <new>
#include <stdexcept>

#include "sys/Files.hpp"

namespace zorvik::cli {

namespace {

std::runtime_error CannotWrite(const std::string& path, const sys::FileError& e) {
  return std::runtime_error("cannot write " + path + ": " + e.reason);
}

}  // namespace

void CheckPicturePath(const std::string& path) {
  try {
    sys::CheckReplaceable(sys::PathFromUtf8(path));
  } catch (const sys::FileError& e) {
    throw CannotWrite(path, e);
  }
}

void WritePicture(const jww::Document& doc, const render::SvgOptions& options, const std::string& path, Host& host) {
  render::SvgReport report;
  // Like a drawing: the picture goes to a temporary file beside the target
  // and takes its place only when whole and on the disk.
  try {
    sys::ReplaceFileWith(sys::TheFileSystem(), sys::PathFromUtf8(path), {}, [&](sys::OutputFile& file) {
      render::RenderSvg(
          doc, [&](std::string_view piece) { file.Write(piece.data(), piece.size()); }, options, &report);
    });
  } catch (const sys::FileError& e) {
    throw CannotWrite(path, e);
  } catch (const render::PictureTooLarge& e) {
    throw std::runtime_error("cannot draw " + path + ": " + e.what());
  } catch (const std::bad_alloc&) {
    // Caught here so that the message names the picture; further up only the run as a whole could
    // be named.
    throw std::runtime_error("cannot draw " + path + ": not enough memory");
  }
  // Reached only once the picture is in place. Skipped entities give a warning and no error, so
  // the caller still counts the picture as written.
  if (report.Skipped > 0)
    host.Err("zorvik-cli: warning: " + std::to_string(report.Skipped) +
             (report.Skipped == 1 ? " entity" : " entities") + " of the drawing could not be drawn in " + path + "\n");
}

}  // namespace zorvik::cli
