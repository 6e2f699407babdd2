#include "shared/datafolder.h"

#include "shared/um.h"

std::string DataDir() { return Cat(StartDir, "/data"); }

std::string_view NameInDataFolder(std::string_view path) { return path.substr(DataDir().size() + 1); }

// The name kept from a dialog's path: behind the data folder, cut to the
// limit. When the path begins with our own data folder the name is
// taken behind it, so a start folder that holds "/data" in its own path
// (/data/velkor, ~/database/...) does not spoil it; other paths take the
// text behind the first "/data", else the first "/DATA"; a path with
// neither keeps the file's own name, since crossword and dictionary files
// are only ever read and written in the data folder.
std::string NameFromDialogPath(std::string_view path) {
  Str255 full = path;
  std::string_view p = full.view();
  const std::string own = Cat(DataDir(), "/");
  std::string_view name;
  if (p.starts_with(own)) {
    name = p.substr(own.size());
  } else {
    std::size_t at = p.find("/data");
    if (at == std::string_view::npos) at = p.find("/DATA");
    if (at != std::string_view::npos) {
      if (at + 6 < p.size()) name = p.substr(at + 6);
    } else {
      std::size_t slash = p.rfind('/');
      name = slash == std::string_view::npos ? p : p.substr(slash + 1);
    }
  }
  return std::string(name.substr(0, kFileNameLimit));
}

bool RefusedTooLongName(std::string_view path, NamedFile kind) {
  const std::string_view name = NameInDataFolder(path);
  if (name.size() <= kFileNameLimit) return false;
  const bool dictionary = kind == NamedFile::kDictionary;
  const std::string& whose = dictionary ? RU("Имя словаря ") : RU("Имя кроссворда ");
  const std::string& tail = dictionary ? RU(" знаков вместе с .dct") : RU(" знаков");
  MessageDlg(Cat(whose, name, RU(" длиннее "), IntToStr(kFileNameLimit), RU(" знаков: выберите имя не длиннее "),
                 IntToStr(kFileNameLimit), tail),
             mtInformation, mbOK);
  return true;
}

bool InDataFolder(std::string_view path, bool subFolders) {
  const std::string own = Cat(DataDir(), "/");
  if (path.size() <= own.size() || !path.starts_with(own)) return false;
  const std::string_view rest = path.substr(own.size());
  if (!subFolders) return rest.find('/') == std::string_view::npos;
  for (std::size_t from = 0;;) {
    const std::size_t slash = rest.find('/', from);
    const std::string_view part = rest.substr(from, slash == std::string_view::npos ? slash : slash - from);
    if (part == ".." || part == "." || part.empty()) return false;
    if (slash == std::string_view::npos) return true;
    from = slash + 1;
  }
}
