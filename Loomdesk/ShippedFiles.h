// The files the program ships (print templates, pictures, help files) and the user's data folder:
// where the shipped files lie wherever the program is installed or started from, and the copy of
// those the data folder lacks into it, where the pages look for them.
#pragma once

#include <vector>

#include "CString.h"

// The folders of shipped files for the program in `exeFolder`, in order: the program's own
// folder (an installation keeps them beside the program), then the data folder a build keeps
// beside it ("..\data\运行库\订单模块"); only those that exist.
std::vector<CString> ShippedFolders(const CString& exeFolder);

// Copies every file under the shipped folders (their "Rpts", "res" and "帮助文件" trees and
// their templates) that the data root lacks into "<data root>\运行库\订单模块" (the installation
// root's "帮助文件" into the data root itself). A file already there is the user's and stays. The number copied.
int CopyShippedFilesInto(const std::vector<CString>& shippedFolders, const CString& dataRoot);
