// The order library on this machine: "<program>\用户文件\订单\发织单库\<order>\<part>", where the
// pages keep each order's pictures and other files as the service sent them.
#pragma once

#include "CString.h"

// The parts of an order's folder.
inline constexpr char16_t kOrderPicturesPart[] = u"图片文件";
inline constexpr char16_t kOrderOtherFilesPart[] = u"其他文件";

// The folder of one part of an order, without a closing "\".
CString OrderLibraryFolder(const CString& order, const char16_t* part);

// The order number of a picture's object key or local path ("…发织单库/<order>/图片文件…").
CString OrderOfPicturePath(const CString& path);

// The picture folder of a style in the style library,
// "<program>\用户文件\订单\发织单库\其他文件\款式库\<style>\图片文件", without a closing "\".
CString StyleLibraryPictureFolder(const CString& style);
// The style number of a picture's object key or local path ("…款式库/<style>/图片文件…").
CString StyleOfPicturePath(const CString& path);
