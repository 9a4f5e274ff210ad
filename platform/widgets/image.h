#pragma once

#include "platform/widgets/control.h"

#include <string>

class PictureWidget;

class TImage : public TControl
{
public:
    void create(TControl &parent, int left, int top, int width, int height);
    // Loads a picture to draw unscaled at the control's top left; throws EInOutError.
    void loadPicture(const std::string &path);

private:
    PictureWidget *picture() const;
};
