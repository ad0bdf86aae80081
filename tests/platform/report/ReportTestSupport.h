// What the report library's tests share: the sample templates, data sets written in code,
// the poppler and zbar tools run on a PDF, and a settings file of PDF printers.
#pragma once

#include <QString>
#include <filesystem>
#include <string>
#include <vector>

#include "ReportRenderer.h"

namespace reporttest {

// A template under tests/data/report.
QString SampleTemplate(const char* name);
std::shared_ptr<const loomreport::ReportTemplate> LoadSample(const char* name);
// A picture (a coloured square with a frame) written to the path.
void WritePicture(const std::filesystem::path& path);

// The command's standard output; the test fails when it cannot run.
std::string Run(const std::string& command);
int PdfPageCount(const std::filesystem::path& pdf);
std::string PdfText(const std::filesystem::path& pdf, int page);
// "widthxheight" in points of the first page.
std::string PdfPageSize(const std::filesystem::path& pdf);
// Page `page` of the PDF as a PNG at the resolution; its path.
std::filesystem::path PdfToPng(const std::filesystem::path& pdf, int page, int dpi, const std::filesystem::path& png);
// The values zbarimg reads from a picture, one per code, as "TYPE:value".
std::vector<std::string> ReadCodes(const std::filesystem::path& png);

std::filesystem::path ScreenshotPath(const std::string& name);

}  // namespace reporttest
