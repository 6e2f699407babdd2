// The GIF picture of the export: one frame written from a bitmap, its
// colours reduced to the 20 static colours of the Windows default palette,
// each pixel taking the nearest of them (no dithering), LZW-compressed by
// giflib.
#pragma once
#include <memory>
#include <string_view>

#include "platform/controls.h"

class TGIFImage {
 public:
  TGIFImage();
  ~TGIFImage();
  // Takes the picture of an image control (its bitmap) as the one frame.
  void Assign(const TImage& image);
  // Writes the file, replacing an existing one only once it is wholly
  // written; a failure raises EInOutError (or EPictureError without a
  // picture).
  void SaveToFile(std::string_view name) const;

 private:
  std::unique_ptr<QImage> frame_;
};
