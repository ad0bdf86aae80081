/*
 * Helpers for report tests that load sample templates, draw a test picture and inspect finished
 * PDFs from outside the report library. The PDF helpers build a shell command, pass it to Run and
 * parse the text it returns, so the poppler and zbar command-line tools must be installed. A tool
 * that fails shows up as empty output, which the parsers turn into zero, an empty string or an
 * empty list.
 */
#include "ReportTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <array>
#include <cstdio>
#include <memory>
#include <sstream>

#include "Golden.h"
#include "Screenshot.h"

namespace reporttest {

QString SampleTemplate(const char* name) {
  return QString::fromStdString(loom::testing::TestDataPath(std::string("report/") + name).string());
}

std::shared_ptr<const loomreport::ReportTemplate> LoadSample(const char* name) {
  auto layout = std::make_shared<loomreport::ReportTemplate>();
  QString error;
  EXPECT_TRUE(loomreport::ReportTemplate::Load(SampleTemplate(name), *layout, &error)) << error.toStdString();
  return layout;
}

void WritePicture(const std::filesystem::path& path) {
  QImage image(200, 200, QImage::Format_RGB32);
  image.fill(QColor(30, 120, 200));
  QPainter painter(&image);
  painter.setPen(QPen(Qt::white, 12));
  painter.drawEllipse(40, 40, 120, 120);
  // Painting has to be finished before the image is saved.
  painter.end();
  ASSERT_TRUE(image.save(QString::fromStdString(path.string())));
}

std::string Run(const std::string& command) {
  // The smart pointer calls pclose on each way out once the pipe is open. The command's exit
  // status is dropped, so callers can judge only by the output.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) {
    ADD_FAILURE() << "cannot run " << command;
    return {};
  }
  std::string out;
  std::array<char, 4096> buffer{};
  size_t n = 0;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0) out.append(buffer.data(), n);
  return out;
}

namespace {
// The quotes make the shell pass a path with spaces as one argument.
std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }
}  // namespace

int PdfPageCount(const std::filesystem::path& pdf) {
  std::istringstream info(Run("pdfinfo " + Quoted(pdf) + " 2>/dev/null"));
  for (std::string line; std::getline(info, line);) {
    // Searching backwards from position 0 can match only at the start of the line. For "Pages:
    // 3" the rest is "   3", and stoi skips the blanks.
    if (line.rfind("Pages:", 0) == 0) return std::stoi(line.substr(6));
  }
  return 0;
}

std::string PdfPageSize(const std::filesystem::path& pdf) {
  std::istringstream info(Run("pdfinfo " + Quoted(pdf) + " 2>/dev/null"));
  for (std::string line; std::getline(info, line);) {
    if (line.rfind("Page size:", 0) == 0) {
      double w = 0, h = 0;
      // The offset 10 skips "Page size:". A line with "595.276 x 841.89 pts" gives "595x842", as
      // adding 0.5 before the cast rounds to the nearest point.
      std::sscanf(line.c_str() + 10, "%lf x %lf", &w, &h);
      return std::to_string(static_cast<int>(w + 0.5)) + "x" + std::to_string(static_cast<int>(h + 0.5));
    }
  }
  return {};
}

std::string PdfText(const std::filesystem::path& pdf, int page) {
  return Run("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) + " " + Quoted(pdf) +
             " - 2>/dev/null");
}

std::filesystem::path PdfToPng(const std::filesystem::path& pdf, int page, int dpi, const std::filesystem::path& png) {
  std::filesystem::create_directories(png.parent_path());
  std::filesystem::path stem = png;
  // pdftoppm appends ".png" itself, so out/a.png is handed over as out/a. The path given must
  // therefore end in .png.
  stem.replace_extension();
  Run("pdftoppm -png -singlefile -r " + std::to_string(dpi) + " -f " + std::to_string(page) + " -l " +
      std::to_string(page) + " " + Quoted(pdf) + " " + Quoted(stem));
  // Run hides the tool's exit status, so a failed conversion is noticed here. The path is returned
  // either way.
  EXPECT_TRUE(std::filesystem::exists(png)) << png;
  return png;
}

std::vector<std::string> ReadCodes(const std::filesystem::path& png) {
  std::vector<std::string> codes;
  std::istringstream out(Run("zbarimg --quiet " + Quoted(png) + " 2>/dev/null"));
  for (std::string line; std::getline(out, line);) {
    if (!line.empty()) codes.push_back(line);
  }
  return codes;
}

std::filesystem::path ScreenshotPath(const std::string& name) {
  return std::filesystem::path(loom::ui::testing::ScreenshotDir()) / name;
}

}  // namespace reporttest
