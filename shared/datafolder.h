// The data folder: where dictionaries and crosswords are read and written.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// StartDir's data folder, with no closing slash (Windows-1251).
std::string DataDir();

// Whether `path` names an entry of the data folder. With subFolders, also
// one of its sub-folders, as long as no part of the path behind the folder
// is empty, "." or ".." (data/../x.vk leaves the folder it seems to stay
// in); without, only a name directly in the folder.
bool InDataFolder(std::string_view path, bool subFolders);

// The part of a path of the data folder behind the folder and its slash:
// what the user typed or chose in a dialog (`path` must lie in the folder).
std::string_view NameInDataFolder(std::string_view path);

// Dictionaries and crosswords are named by at most 16 characters behind the
// data folder (the name rule of the dialogs keeps no more).
constexpr std::size_t kFileNameLimit = 16;

// The name kept from a path that a file dialog returns, cut to
// kFileNameLimit characters.
std::string NameFromDialogPath(std::string_view path);

// Refuses, with a message that gives the limit, a path of the data folder
// whose name behind the folder is longer than kFileNameLimit: such a name
// would be cut, and the cut name would load no file or another one, or a
// file would be written under a name the user did not give. Nothing is
// read or written before the refusal. A dictionary's message says that the
// limit counts the ending .dct in. The save dialogs then open again with
// the refused name, for the user to shorten it, as after a declined
// overwrite.
enum class NamedFile { kDictionary, kCrossword };
bool RefusedTooLongName(std::string_view path, NamedFile kind);
