// A C program loads the library by name at run time and uses its plain-named exports: the FTP
// client and the log upload.
#include <gtest/gtest.h>

#include "FtpTestServer.h"

TEST(FerrilinkCApi, ACProgramFindsTheExportsAndTransfersAFile) {
  FtpTestServer server;
  ASSERT_TRUE(server.Running());
  TempFolder local;
  loom::win::ProcessHandle program = loom::win::StartProcess(
      CString(FERRILINK_C_CLIENT), {CString(FERRILINK_LIBRARY), CString(server.Host()), CString(server.User()),
                                    CString(server.Password()), CString(local.Path().string())});
  ASSERT_TRUE(program);
  EXPECT_EQ(loom::win::WaitForProcessExit(program), 0);
  EXPECT_EQ(local.Read("fetched.txt"), "from a C program\n");
  EXPECT_EQ(local.Read("Info.MarvoCache"), "a log line\n");
}
