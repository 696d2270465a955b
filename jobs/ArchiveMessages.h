#pragma once
// The lines a job's closing message gets about the archive (UTF-8): files saved under a numbered
// name, files kept that the service no longer lists, what opening the catalogue found, and a
// catalogue or SHA256SUMS that could not be written.

#include <string>
#include <string_view>

#include "jobs/Catalogue.h"
#include "platform/FileSystem.h"
#include "text/Text.h"

// "\n其中 2 张相片因文件名与另一个相同，另存为带编号的名字，如“IMG_00011 (2).jpg”". `what`
// counts them ("张相片"); example is the first one's file name (GBK). Empty for none.
std::string SavedUnderAnotherName(int count, std::string_view what, const Text& example);
// "\n服务上已不再列出的 3 张相片仍保留在目录中，没有删除". Empty for none.
std::string KeptNoLongerListed(int count, std::string_view what);
// What opening the catalogue found and did: files gone, changed by the user, damaged, left
// half-placed by a killed run, temporaries removed, an older record taken over. Empty when
// there was nothing to tell.
std::string CatalogueNotes(const CatalogueCheck& check);
// A path as the system names it ("/home/a/dl20001/目录.html"), for messages.
std::string ShownPath(const Text& path);
// "\n文件记录或 SHA256SUMS 未能写入：<folder>：<reason>"; empty when it was written.
std::string CatalogueNotSaved(const files::WriteResult& saved);
