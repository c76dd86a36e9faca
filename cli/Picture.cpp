#include "cli/Picture.hpp"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "sys/Files.hpp"

namespace zorvik::cli {
namespace fs = std::filesystem;

void WritePicture(const jww::Document& doc, const render::SvgOptions& options, const std::string& path, Host& host) {
  render::SvgReport report;
  const std::string svg = render::RenderSvg(doc, options, &report);
  if (report.Skipped > 0)
    host.Err("zorvik-cli: warning: " + std::to_string(report.Skipped) +
             (report.Skipped == 1 ? " entity" : " entities") + " of the drawing could not be drawn in " + path + "\n");

  const fs::path file = sys::PathFromUtf8(path);
  errno = 0;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  const bool opened = out.is_open();
  if (out) out.write(svg.data(), static_cast<std::streamsize>(svg.size()));
  if (out) out.close();
  if (!out) {
    const int error = errno;
    // A file this run truncated holds only part of a picture: it goes.
    if (opened) {
      out.close();
      std::error_code ignored;
      fs::remove(file, ignored);
    }
    throw std::runtime_error("cannot write " + path +
                             (error != 0 ? ": " + std::generic_category().message(error) : std::string()));
  }
}

}  // namespace zorvik::cli
