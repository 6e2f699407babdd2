// A start folder for a benchmark or tool run: a copy of the shipped one in a
// temporary folder, made the current folder and StartDir, as scripts/run
// lays it out for a user.
#pragma once

#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/rtl.h"
#include "platform/text.h"
#include "shared/um.h"

inline bool EnterCopyOfStartFolder(const QTemporaryDir& start) {
  std::string here = __FILE__;  // .../bench/startfolder.h
  std::string assets = here.substr(0, here.rfind("/bench/")) + "/assets";
  if (!std::filesystem::exists(assets)) assets = "assets";
  std::error_code err;
  std::filesystem::copy(assets, start.path().toStdString(), std::filesystem::copy_options::recursive, err);
  if (err || !std::filesystem::exists(start.path().toStdString() + "/data/slovar.dct")) {
    std::fprintf(stderr, "cannot copy %s: %s\n", assets.c_str(), err.message().c_str());
    return false;
  }
  StartDir = Utf8ToCp1251(start.path().toStdString());
  ChDir(StartDir);
  return true;
}
