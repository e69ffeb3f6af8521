// The picture work of a capture, on 0xAARRGGBB pixels: the test card shown
// when no image source was chosen, the framing (digital zoom into the centre
// and resampling to the resolution) and the brightness and contrast.
#pragma once

#include "mfc/wnd.h"

namespace capture {

// Colour bars over a grey ramp, width x height pixels.
PixelImage MakeTestCard(int width, int height);

// The centre 1/zoomX by 1/zoomY of `source` (zoom factors of 1 or more)
// resampled bilinearly to width x height.
PixelImage FramePicture(const PixelImage& source, double zoomX, double zoomY, int width, int height);

// Brightness and contrast from 0 to 100, 50 leaving the picture as it is:
// contrast scales every channel's distance from mid grey by contrast / 50
// (0 gives flat grey, 100 doubles it); brightness then adds
// (brightness - 50) / 50 of the full channel range (0 black, 100 white).
void AdjustBrightnessAndContrast(PixelImage& picture, double brightness, double contrast);

}  // namespace capture
