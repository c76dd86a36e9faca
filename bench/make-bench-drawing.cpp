// Writes one drawing of N entities for the command-line benchmark:
// entities of every kind in the mix of an ordinary drawing, on an A3 sheet,
// every layer shown (so that its printout, and an index that embeds it, has
// them all), at version 700. With --count, prints the number of entities in
// the block definitions of the drawing at PATH: what an index that embeds
// its drawings holds of them.
//   make-bench-drawing PATH N
//   make-bench-drawing --count PATH
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "BenchDrawing.hpp"
#include "jww/Driver.hpp"
#include "jww/Reader.hpp"

using namespace zorvik::bench;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: make-bench-drawing PATH N | make-bench-drawing --count PATH\n", stderr);
    return 2;
  }
  if (std::string(argv[1]) == "--count") {
    Document doc;
    try {
      ReadJwwFile(argv[2], doc);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "make-bench-drawing: %s\n", e.what());
      return 1;
    }
    long long members = 0;
    for (const BlockDefinition& def : doc.BlockDefs) members += def.EntityCount;
    std::printf("%lld\n", members);
    return 0;
  }
  Document doc = NewDrawing();
  AddEntities(doc, std::atol(argv[2]), [](Document& doc, std::int64_t i) {
    const double x = static_cast<double>(i % 200) - 100, y = static_cast<double>(i / 200 % 140) - 70;
    switch (i % 10) {
      case 0: case 1: case 2: case 3: AddLine(doc, PenOf(1), x, y); break;
      case 4: AddArc(doc, PenOf(2), x, y); break;
      case 5: case 6: AddText(doc, PenOf(1), x, y, "label " + std::to_string(i)); break;
      case 7: AddPoint(doc, PenOf(3), x, y); break;
      case 8: AddSolid(doc, PenOf(10), x, y, 255); break;
      case 9: AddBlock(doc, PenOf(1), x, y, 0); break;
    }
  });
  doc.Header.PaperSize = 3;
  for (LayerGroup& group : doc.LayerGroups) group.Scale = 1.0, group.State = 2;
  for (Layer& layer : doc.Layers) layer.State = 2;
  AddBlockDefinition(doc, 1, "part", 10, PenOf(1));
  std::string error;
  if (!WriteJwwFile(doc, argv[1], kVersion700, &error)) {
    std::fprintf(stderr, "make-bench-drawing: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
