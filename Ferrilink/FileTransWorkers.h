#pragma once
// The worker threads of the easy interface: each runs one operation over its items against the
// FTP server, reports to the caller's window and calls the caller's callbacks, and frees its
// record on every path.

#include <memory>

#include "FileTransRecords.h"

void RunFileTransWorker(std::unique_ptr<FileTransWorkerParam> record);
void RunFileTransFolderWorker(std::unique_ptr<FileTransFolderParam> record);
void RunFileTransPairWorker(std::unique_ptr<FileTransPairParam> record);
