// The names of a zip archive's items as paths below the folder they are unpacked into.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// An item's stored name: UTF-8 when bit 11 of its flags is set, else the OEM code page.
std::u16string ZipItemName(std::string_view stored, unsigned long flags);

// The item's name as a relative disk path ("\" taken as "/"), or empty when any part of it would
// lead elsewhere: absolute, a drive, "..", control characters.
std::filesystem::path SafeArchiveItemPath(std::u16string name);
