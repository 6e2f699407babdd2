#include "shared/datafolder.h"

#include "shared/um.h"

std::string DataDir() { return Cat(StartDir, "/data"); }

std::string_view NameInDataFolder(std::string_view path) { return path.substr(DataDir().size() + 1); }

bool RefusedNameOverLimit(std::string_view path, std::string_view whose, std::string_view tail) {
  const std::string_view name = NameInDataFolder(path);
  if (name.size() <= kFileNameLimit) return false;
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
