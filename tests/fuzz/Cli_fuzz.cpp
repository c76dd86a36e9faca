// The command line of zorvik-cli: the input's bytes, cut at zero bytes, are
// the arguments. Parsing either refuses them with a usage error that says
// something, or gives options inside the ranges of the window's lists; the
// value parsers and the name conversions hold to what they promise; the
// drawings named are resolved against a folder of a few drawings; and a whole
// run of the tool on them ends with one of its three exit statuses, having
// written, if anything, a drawing the test reader reads to its last byte.
//
// Every name that does not start with "-", and every picture's name, is
// taken inside that folder, and a whole run happens only when every drawing
// and every picture lies inside it (no ".."), so nothing is ever written
// elsewhere: an absolute --preview path would otherwise put a picture
// anywhere on the disk.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Drawings.hpp"
#include "cli/Host.hpp"
#include "cli/Options.hpp"
#include "cli/Run.hpp"
#include "fuzz/FuzzCheck.hpp"
#include "index/IndexName.hpp"
#include "jww/Document.hpp"
#include "jww/Writer.hpp"
#include "support/JwwReader.hpp"
#include "support/TempDir.hpp"
#include "sys/Files.hpp"
#include "text/Encoding.hpp"

namespace {

using namespace zorvik;

// A drawing that embedding and pictures have work with: every layer shown,
// on A4, a line, an arc and a block insertion that reach beyond the sheet.
std::string RealDrawing() {
  jww::Document doc;
  jww::SizeDocumentTables(doc);
  for (jww::LayerGroup& group : doc.LayerGroups) group.State = 2;
  for (jww::Layer& layer : doc.Layers) layer.State = 2;
  doc.Header.PaperSize = 4;
  jww::Attributes pen;
  pen.PenStyle = pen.PenColor = 1;
  jww::BlockDefinition& def = doc.BlockDefs.emplace_back();
  def.Number = 1;
  def.Name = "part";
  def.EntityList.push_back({jww::entLine, 0});
  def.Lines.push_back({pen, -50, 0, 50, 0});
  def.EntityCount = 1;
  doc.EntityList = {{jww::entLine, 0}, {jww::entArc, 0}, {jww::entBlock, 0}};
  doc.Lines.push_back({pen, -200, -10, 100, 10});
  doc.Arcs.push_back({pen, 140, 0, 20, 0, 3, 0, 1, 0});
  doc.Blocks.push_back({pen, 120, 50, 1, 1, 0.5, 1});
  doc.Header.EntityCount = 3;
  doc.Header.BlockDefCount = 1;
  jww::MemorySink sink;
  jww::WriteJwwStream(doc, sink, jww::kVersion700);
  return sink.bytes;
}

// A folder of drawings for the whole run, against which relative names in
// the arguments are resolved: a.jww, b.JWW, 表.jww (whose Shift-JIS second
// byte is a backslash), notes.txt, sub/c.jww, none of them a drawing, and
// d.jww, a real one.
struct Drawings {
  test::TempDir dir;
  std::string folder = dir.path().string() + "/";
  const std::string real = RealDrawing();
  static constexpr const char* kFiles[] = {"a.jww",     "b.JWW", "\xE8\xA1\xA8.jww", "notes.txt",
                                           "sub",       "sub/c.jww", "d.jww"};
  Drawings() {
    for (const char* name : {"a.jww", "b.JWW", "\xE8\xA1\xA8.jww", "notes.txt"})
      test::WriteFileBytes(dir.path() / name, "x");
    std::filesystem::create_directory(dir.path() / "sub");
    test::WriteFileBytes(dir.path() / "sub" / "c.jww", "x");
    test::WriteFileBytes(dir.path() / "d.jww", real);
  }
  // Removes what a run wrote, so that every input meets the same folder.
  void Restore() const {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
      const std::string relative = entry.path().lexically_relative(dir.path()).string();
      if (std::find(std::begin(kFiles), std::end(kFiles), relative) == std::end(kFiles)) {
        std::filesystem::remove(entry.path());
        return Restore();  // the iteration does not survive the removal
      }
    }
  }
};

class QuietHost : public cli::Host {
 public:
  void Out(std::string_view text) override { out += text; }
  void Err(std::string_view text) override { err += text; }
  bool Interactive() override { return false; }
  std::optional<std::string> ReadLine() override { return std::nullopt; }
  std::optional<sys::OpenFailure> OpenWithAssociatedProgram(const std::filesystem::path&) override {
    return std::nullopt;
  }
  std::string out, err;
};

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n;
    std::uint32_t cp;
    if (b < 0x80) {
      ++i;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      n = 1, cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      n = 2, cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      n = 3, cp = b & 0x07;
    } else {
      return false;
    }
    if (i + n >= s.size()) return false;
    for (std::size_t k = 1; k <= n; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = cp << 6 | (c & 0x3F);
    }
    if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += n + 1;
  }
  return true;
}

bool InRange(int v, int low, int high) { return v >= low && v <= high; }

void CheckValue(const std::string& arg) {
  if (const auto paper = index::PaperNamed(arg)) FUZZ_CHECK(index::PositionOf(*paper) >= 0);
  if (const auto grid = cli::ParseGrid(arg)) FUZZ_CHECK(InRange(grid->Columns, 1, 20) && InRange(grid->Rows, 1, 20));
  if (const auto label = cli::ParseLabel(arg)) FUZZ_CHECK(InRange(static_cast<int>(*label), 0, 1));
  if (const auto type = cli::ParseTextType(arg)) FUZZ_CHECK(InRange(type->Number(), 1, 10));
  if (const auto format = cli::ParseFormat(arg)) FUZZ_CHECK(jww::IsWrittenVersion(*format));
  if (const auto scheme = cli::ParseBackground(arg)) FUZZ_CHECK(InRange(static_cast<int>(*scheme), 0, 2));

  std::string tail = arg.size() >= 4 ? arg.substr(arg.size() - 4) : std::string();
  std::transform(tail.begin(), tail.end(), tail.begin(), [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
  FUZZ_CHECK(cli::IsJwwName(arg) == (tail == ".JWW"));

  // A name converted to Shift-JIS names the same characters; anything read
  // as Shift-JIS comes out as UTF-8.
  const auto sjis = index::ExactShiftJis(arg);
  if (sjis) FUZZ_CHECK(text::SjisToUtf8(*sjis) == arg);
  if (!text::Utf8ToSjis(arg)) FUZZ_CHECK(!sjis);
  if (text::Utf8ToSjis(arg)) FUZZ_CHECK(IsUtf8(arg));
  FUZZ_CHECK(IsUtf8(text::SjisToUtf8(arg)));
}

void CheckParse(const std::vector<std::string>& args) {
  cli::Options o;
  try {
    o = cli::ParseOptions(args);
  } catch (const cli::UsageError& e) {
    FUZZ_CHECK(*e.what() != '\0');
    return;
  }
  FUZZ_CHECK(index::PositionOf(o.Paper) >= 0 && InRange(o.Grid.Columns, 1, 20) && InRange(o.Grid.Rows, 1, 20));
  FUZZ_CHECK(InRange(static_cast<int>(o.Label), 0, 1) && InRange(o.TextType.Number(), 1, 10) &&
             jww::IsWrittenVersion(o.Format));
  FUZZ_CHECK(InRange(static_cast<int>(o.Background), 0, 2));
  FUZZ_CHECK(o.Drawings.size() <= args.size());
  for (const std::string& drawing : o.Drawings)
    FUZZ_CHECK(std::find(args.begin(), args.end(), drawing) != args.end());
}

void CheckResolve(const std::vector<std::string>& args) {
  cli::DrawingSet set;
  try {
    set = cli::ResolveDrawings(args);
  } catch (const cli::UsageError& e) {
    FUZZ_CHECK(*e.what() != '\0');
    return;
  }
  FUZZ_CHECK(!set.Names.empty() && set.Folder.filename().empty());
  FUZZ_CHECK(set.Names.size() + set.Warnings.size() == args.size());
  for (const std::string& name : set.Names) FUZZ_CHECK(sys::FileExists(set.Folder / sys::NativePath(name)));
}

// A relative name taken inside folder.
void IntoFolder(std::string& name, const std::string& folder) {
  if (!name.starts_with('/')) name.insert(0, folder);
}

// The arguments with every relative drawing name taken inside folder; the
// options and their values stay as they are.
std::vector<std::string> InFolder(std::vector<std::string> args, const std::string& folder) {
  constexpr std::string_view kValued[] = {"--name", "--paper", "--grid", "--label", "--text-type", "--format",
                                          "--background"};
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string& arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      IntoFolder(arg, folder);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--preview" && i + 1 < args.size()) {
      IntoFolder(args[++i], folder);  // the picture's name, even "-x"
    } else if (std::find(std::begin(kValued), std::end(kValued), arg) != std::end(kValued)) {
      ++i;  // its value
    }
  }
  return args;
}

// Whether a path given to the run lies inside the folder of drawings.
bool Inside(const std::string& path, const Drawings& drawings) {
  return path.starts_with(drawings.folder) && path.find("..") == std::string::npos;
}

// A whole run, when every drawing the arguments name, and every picture it
// would write, lies in the folder.
void CheckRun(const std::vector<std::string>& args, const Drawings& drawings) {
  bool writesDrawing = true;
  try {
    const cli::Options options = cli::ParseOptions(args);
    for (const std::string& drawing : options.Drawings)
      if ((cli::IsJwwName(drawing) || options.Render) && !Inside(drawing, drawings)) return;
    if (!options.Preview.empty() && !Inside(options.Preview, drawings)) return;
    writesDrawing = !options.PreviewOnly && !options.Render;
  } catch (const cli::UsageError&) {
  }
  QuietHost host;
  const int status = cli::RunCli(args, host);
  FUZZ_CHECK(status == cli::kWritten || status == cli::kFailed || status == cli::kUsage);
  // Status 1 may still come with the index drawing written: with --embed a
  // drawing that cannot be read keeps its image reference, and a --preview
  // picture may fail once the drawing is written. The output then names the
  // drawing all the same.
  if (status != cli::kWritten) FUZZ_CHECK(!host.err.empty());
  if (status == cli::kUsage) FUZZ_CHECK(host.out.empty());
  // No picture and no index drawing ever takes a drawing's place.
  for (const char* drawing : {"a.jww", "b.JWW", "\xE8\xA1\xA8.jww", "sub/c.jww"})
    FUZZ_CHECK(test::ReadFileBytes(drawings.dir.path() / drawing) == "x");
  FUZZ_CHECK(test::ReadFileBytes(drawings.dir.path() / "d.jww") == drawings.real);
  if (status != cli::kUsage && writesDrawing && host.out.starts_with(drawings.folder)) {
    // The written drawing's path is the first line; the picture's, with
    // --preview, the second.
    FUZZ_CHECK(host.out.ends_with('\n'));
    const std::string path = host.out.substr(0, host.out.find('\n'));
    const std::string bytes = test::ReadFileBytes(
        std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(path.data()), path.size())));
    try {
      test::ReadJww(bytes);
    } catch (const test::ReadError& e) {
      std::fprintf(stderr, "the reader stops: %s\n", e.what());
      FUZZ_CHECK(!"the written drawing is readable to its last byte");
    }
  }
  drawings.Restore();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Drawings drawings;
  std::vector<std::string> args;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (std::size_t start = 0; start <= input.size() && args.size() < 32;) {
    const std::size_t zero = std::min(input.find('\0', start), input.size());
    args.emplace_back(input.substr(start, zero - start));
    start = zero + 1;
  }
  for (const std::string& arg : args) CheckValue(arg);
  CheckParse(args);
  const std::vector<std::string> raw = args;
  for (std::string& arg : args) IntoFolder(arg, drawings.folder);
  CheckResolve(args);

  CheckRun(InFolder(raw, drawings.folder), drawings);
  return 0;
}
