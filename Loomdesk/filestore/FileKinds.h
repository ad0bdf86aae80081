// The kinds of stored files, sent with every upload as "x:itype".
#pragma once

enum FileKind : int {
  File_BF_Picture = 6,
  File_Resource = 7,
  FileOrder_Mac = 50,
  FileOrder_Order = 51,
  FileOrder_Picture = 52,
  FileOrder_Thumbnail = 53,
  FileWeav_Mac = 54,
  FileWeav_Order = 55,
  FileWeav_Picture = 56,
  FileWeav_Thumbnail = 57,
  FileWeav_Common = 58,
  FileStyle_Picture = 59,
  FileStyle_MAC = 60,
  FileFuliao_Picture = 61,
  FileYarn_Picture = 62,
  FileWelcome_Picture = 63,
  FileTemplate_Repx = 98,
  FileTemplate_Picture = 99,
};
