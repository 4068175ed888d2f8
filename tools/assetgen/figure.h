// Where the character's parts lie in the design frame, and the drawing of the parts several images share.
#pragma once

#include "tools/assetgen/canvas.h"

namespace assetgen {

// A face in design-frame coordinates (y up). The spa and makeup screens show it close up; the dress-up
// and final screens show the same features small on the whole figure.
struct Face {
    double cx, cy, rx, ry;  // head oval
    double eyeY, leftEyeX, rightEyeX, eyeRx, eyeRy;
    double browY;
    double noseY;
    double lipsX, lipsY, lipsHalfWidth;
    double cheekY, cheekDx;                      // blusher spots at cx +- cheekDx
    double scale() const { return rx / 185.0; }  // stroke widths follow the face size
};

// Spa close-up: eyes at the cucumber targets (318 and 466), eyebrows at 582, lips at 349.
constexpr Face kSpaFace{392, 478, 170, 215, 537, 318.1, 465.9, 36, 16, 582, 440, 394, 349, 46, 445, 100};
// Makeup close-up: eyes under the eye sparkles (296.2 and 468.9), brows 601, lips 370, blusher 443.
constexpr Face kMakeupFace{382.5, 478, 185, 230, 549, 296.2, 468.9, 40, 18, 601, 455, 382, 370, 50, 443, 105};
// Dress-up and final figure: eyes 843.5, brows 858.4, lips 806.5, ears by the earring sparkles (311, 382).
constexpr Face kFigureFace{347, 836, 35, 46, 843.5, 332, 362, 8, 3.6, 858.4, 826, 348, 806.5, 9.5, 818, 20};

// The whole dress-up figure (body at (361.0373, 476.0591)), design frame.
struct FigurePoint {
    double x, y;
};
constexpr FigurePoint kLeftShoulder{290, 738}, kRightShoulder{404, 738};
constexpr FigurePoint kLeftElbow{246, 664}, kRightElbow{456, 668};
constexpr FigurePoint kLeftHand{266.2, 621.8}, kRightHand{449.9, 602.9};  // where the glove sparkles go
constexpr double kNeckY = 752, kShoulderY = 745, kWaistY = 610, kHipY = 520, kKneeY = 310, kAnkleY = 122;
constexpr double kLeftLegX = 324, kRightLegX = 372;
constexpr FigurePoint kLeftFoot{322, 106}, kRightFoot{376, 106};

// Parts drawn in design coordinates for any of the faces above.
void drawHead(Canvas& c, const Face& f);  // ears, head oval and nose
void drawEyeWhites(Canvas& c, const Face& f);
void drawIrises(Canvas& c, const Face& f, Rgb colour);
void drawClosedEyes(Canvas& c, const Face& f);
void drawBrows(Canvas& c, const Face& f, Rgb colour, double thickness, double arch, double tilt);
void drawLips(Canvas& c, const Face& f, Rgb colour, double fullness);

// Item features, one look per item number, the same on every face size (so makeup hair 4 and dress-up
// hair 4 are the same style).
void drawHair(Canvas& c, const Face& f, int item);
void drawEarrings(Canvas& c, const Face& f, int item);
void drawEyeShadow(Canvas& c, const Face& f, int item);
void drawEyeliner(Canvas& c, const Face& f, int item);
void drawEyelashes(Canvas& c, const Face& f, int item);
void drawItemBrows(Canvas& c, const Face& f, int item);
void drawItemLips(Canvas& c, const Face& f, int item);
void drawBlusher(Canvas& c, const Face& f, int item);
Rgb hairColour(int item);
Rgb lensColour(int item);

// A small number in the current coordinates, for item images too small for a badge.
void tinyNumber(Canvas& c, double x, double y, int item, double size);

}  // namespace assetgen
