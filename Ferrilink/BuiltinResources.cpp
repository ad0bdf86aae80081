#include "BuiltinResources.h"

#include <cstdio>
#include <memory>

#include "FileHelpers.h"
#include "TextConvert.h"

namespace {

// The built-in texts, UTF-8 with a byte-order mark, as the missing files are written.
constexpr char kFileTransSetting[] =
    "\xEF\xBB\xBF"
    R"xml(<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>
<FileTransSetting>
    <Port>
        <DBPort>
            <Default>1433</Default>
            <Description>数据库端口默认值</Description>
        </DBPort>
        <FilePort>
            <FTP>
                <Default>21</Default>
                <Description>FTP文件端口的默认值</Description>
            </FTP>
            <HTTP>
                <Default>8088</Default>
                <Description>HTTP模式的文件端口默认值</Description>
            </HTTP>
        </FilePort>
    </Port>
</FileTransSetting>
)xml";

constexpr char kFileTransPathSetting[] =
    "\xEF\xBB\xBF"
    R"xml(<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>
<Root>
    <SubItem>
        <Key>File_BF_Picture</Key>
        <Path>订单库/$OrderNo$/图片文件/$Size$/</Path>
        <UploadZip>0</UploadZip>
        <DownDelZip>0</DownDelZip>
        <UnZipFailRename>1</UnZipFailRename>
    </SubItem>
    <SubItem>
        <Key>File_BF_Thumbnail</Key>
        <Path>订单库/$OrderNo$/图片文件/$Size$/</Path>
        <UploadZip>0</UploadZip>
        <DownDelZip>0</DownDelZip>
        <UnZipFailRename>1</UnZipFailRename>
        <Param>
            <key>x-oss-process</key>
            <value>image/resize,w_200</value>
        </Param>
    </SubItem>
    <SubItem>
        <Key>File_Resource</Key>
        <Path></Path>
        <UploadZip>1</UploadZip>
        <DownDelZip>1</DownDelZip>
        <UnZipFailRename>0</UnZipFailRename>
    </SubItem>
    <SubItem>
        <Key>FileOrder_Mac</Key>
        <Path>订单库/$OrderNo$/上机文件/$Size$/</Path>
        <UploadZip>1</UploadZip>
        <DownDelZip>1</DownDelZip>
        <UnZipFailRename>0</UnZipFailRename>
    </SubItem>
    <SubItem>
        <Key>FileOrder_Order</Key>
        <Path>订单库/$OrderNo$/其他文件/$Size$/</Path>
        <UploadZip>1</UploadZip>
        <DownDelZip>1</DownDelZip>
        <UnZipFailRename>0</UnZipFailRename>
    </SubItem>
    <SubItem>
        <Key>FileOrder_Picture</Key>
        <Path>订单库/$OrderNo$/图片文件/$Size$/</Path>
        <UploadZip>0</UploadZip>
        <DownDelZip>0</DownDelZip>
        <UnZipFailRename>1</UnZipFailRename>
    </SubItem>
    <SubItem>
        <Key>FileOrder_Thumbnail</Key>
        <Path>订单库/$OrderNo$/图片文件/$Size$/</Path>
        <UploadZip>0</UploadZip>
        <DownDelZip>0</DownDelZip>
        <UnZipFailRename>1</UnZipFailRename>
        <Param>
            <key>x-oss-process</key>
            <value>image/resize,w_200</value>
        </Param>
    </SubItem>
    <SubItem>
        <Key>FileWeav_Mac</Key>
        <Path>发织单库/$OrderNo$/上机文件/$Size$/</Path>
        <UploadZip>1</UploadZip>
        <DownDelZip>1</DownDelZip>
        <UnZipFailRename>0</UnZipFailRename>
    </SubItem>
    <SubItem>
        <Key>FileWeav_Order</Key>
        <Path>发织单库/$OrderNo$/其他文件/$Size$/</Path>
        <UploadZip>1</UploadZip>
        <DownDelZip>1</DownDelZip>
        <UnZipFailRename>0</UnZipFailRename>
    </SubItem>
    <SubItem>
        <Key>FileWeav_Picture</Key>
        <Path>发织单库/$OrderNo$/图片文件/$Size$/</Path>
        <UploadZip>0</UploadZip>
        <DownDelZip>0</DownDelZip>
        <UnZipFailRename>1</UnZipFailRename>
    </SubItem>
    <SubItem>
        <Key>FileWeav_Thumbnail</Key>
        <Path>发织单库/$OrderNo$/图片文件/$Size$/</Path>
        <UploadZip>0</UploadZip>
        <DownDelZip>0</DownDelZip>
        <UnZipFailRename>1</UnZipFailRename>
        <Param>
            <key>x-oss-process</key>
            <value>image/resize,w_200</value>
        </Param>
    </SubItem>
    <SubItem>
        <Key>FileWeav_Common</Key>
        <Path>发织单库/其它文件/$Size$/</Path>
        <UploadZip>1</UploadZip>
        <DownDelZip>1</DownDelZip>
        <UnZipFailRename>0</UnZipFailRename>
    </SubItem>
    <SubItem>
        <Key>FileStyle_Picture</Key>
        <Path>款式库/$Size$/图片文件</Path>
        <UploadZip>0</UploadZip>
        <DownDelZip>0</DownDelZip>
        <UnZipFailRename>1</UnZipFailRename>
    </SubItem>
    <SubItem>
        <Key>FileStyle_MAC</Key>
        <Path>款式库/$Size$/上机文件</Path>
        <UploadZip>0</UploadZip>
        <DownDelZip>0</DownDelZip>
        <UnZipFailRename>1</UnZipFailRename>
    </SubItem>
    <SubItem>
        <Key>FileFuliao_Picture</Key>
        <Path>辅料库/$Size$/图片文件</Path>
        <UploadZip>0</UploadZip>
        <DownDelZip>0</DownDelZip>
        <UnZipFailRename>1</UnZipFailRename>
    </SubItem>
    <SubItem>
        <Key>FileYarn_Picture</Key>
        <Path>纱线管理/$Size$/图片文件</Path>
        <UploadZip>0</UploadZip>
        <DownDelZip>0</DownDelZip>
        <UnZipFailRename>1</UnZipFailRename>
    </SubItem>
</Root>
)xml";

}  // namespace

std::string_view FindXmlResource(int id, const CString& type) {
  if (type != CString(u"XML")) return {};
  if (id == kFileTransSettingResource) return {kFileTransSetting, sizeof kFileTransSetting - 1};
  if (id == kFileTransPathSettingResource) return {kFileTransPathSetting, sizeof kFileTransPathSetting - 1};
  return {};
}

int LoadXmlResourceText(const CString& type, CString& text) {
  std::string_view bytes = FindXmlResource(kFileTransPathSettingResource, type);
  if (bytes.empty()) return 1;
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  text = Utf8ToCString(std::string(bytes));
  return 1;
}

int WriteResourceToFile(int id, const CString& type, const CString& path) {
  const std::string_view bytes = FindXmlResource(id, type);
  if (bytes.empty()) return 1;
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(DiskPath(path).c_str(), "wb"), &std::fclose);
  if (!file) return 0;
  return std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size() ? 1 : 0;
}
