#pragma once
// TXPictureControl: an owner-drawn host that shows a picture, or nothing.
//
//   TXPictureControl anchor;
//   anchor.Attach(page, 1079);
//   anchor.SetPicture(TXLoadPicture(20506));   // taken; redraws
//   anchor.SetPicture(nullptr);                // shows nothing

#include <memory>

#include "widgetkit/draw/image.h"
#include "widgetkit/draw/owner_drawn_control.h"

class TXPictureControl : public TXOwnerDrawnControl {
 public:
  // Takes the picture (null: none) and redraws.
  void SetPicture(std::unique_ptr<TXImage> picture);
  TXImage* GetPicture() const { return m_picture.get(); }

 protected:
  // The background, then the picture at its own size at the top-left.
  void OnPaint(CGUIView& view) override;

 private:
  std::unique_ptr<TXImage> m_picture;
};
