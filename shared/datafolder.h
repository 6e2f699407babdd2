// The data folder: where dictionaries and crosswords are read and written.
#pragma once
#include <string>
#include <string_view>

// StartDir's data folder, with no closing slash (Windows-1251).
std::string DataDir();

// Whether `path` names an entry of the data folder. With subFolders, also
// one of its sub-folders, as long as no part of the path behind the folder
// is empty, "." or ".." (data/../x.vk leaves the folder it seems to stay
// in); without, only a name directly in the folder.
bool InDataFolder(std::string_view path, bool subFolders);
