// Where the spa screen puts things: the face, the tool panel's pages, rest and exit positions of the tools.
#pragma once

#include <array>
#include <vector>

namespace spa {

// A point of the 768 x 1024 design frame. `dyUnscaled` is added in view points after scaling; an
// `unscaled` spot is taken as view points as it stands (far-away parking places).
struct Spot {
    float x = 0, y = 0;
    float dyUnscaled = 0;
    bool unscaled = false;
};
constexpr Spot unscaled(float x, float y) { return Spot{x, y, 0, true}; }

struct SpriteAt {
    const char* image;
    Spot at;
};

constexpr Spot kMaskOnFace{391.9865f, 478.0558f};
constexpr Spot kParkedFar = unscaled(2000, 2000);
constexpr Spot kMarkerParked = unscaled(10000, 10000);

// The character, in creation order after the background.
constexpr SpriteAt kEyebrowHairs[8] = {
    {"cut_1.png", {335.0799f, 585.8787f}}, {"cut_3.png", {311.1193f, 582.8836f}},
    {"cut_1.png", {287.1587f, 612.8344f}}, {"cut_3.png", {265.1947f, 597.859f}},
    {"cut_4.png", {453.8848f, 566.9099f}}, {"cut_1.png", {457.8783f, 600.8541f}},
    {"cut_4.png", {501.8061f, 598.8574f}}, {"cut_1.png", {520.7749f, 614.8311f}},
};

constexpr Spot kPimples[9] = {
    {401.0198f, 571.0021f}, {441.003f, 607.7433f},  {353.1482f, 605.7982f},
    {293.1735f, 460.9945f}, {327.1051f, 387.2959f}, {395.9799f, 302.3444f},
    {466.938f, 396.157f},   {488.8746f, 462.0751f}, {391.0781f, 497.0874f},
};

constexpr Spot kWaterDrops[10] = {
    {327.093f, 626.8114f},  {467.8619f, 625.813f},  {393.9832f, 546.9426f}, {266.1931f, 473.064f},
    {290.1537f, 377.2214f}, {392.9848f, 390.2001f}, {488.8274f, 350.2657f}, {546.7323f, 500.0197f},
    {332.0848f, 322.3116f}, {437.911f, 477.0574f},
};

// What each cleaning page (foam, three lotions) is made of, and where its tools wait at creation.
struct TreatmentPageLayout {
    const char* maskImage;
    int maskZ;
    SpriteAt product;
    SpriteAt applier;
    Spot showerWaiting;
    Spot towelWaiting;
};

constexpr TreatmentPageLayout kTreatmentPages[4] = {
    {"spasection_shop_mask.png",
     100,
     {"shop_tray.png", {175.3753f, 90}},
     {"soap.png", {172.2351f, 95, -1500}},
     {400, 85},
     {595, 80}},
    {"spasection_lotion_mask.png",
     0,
     {"spasection_lotion.png", {1524, 73.6986f}},
     {"spasection_lotion_aaply.png", {1524, 100.7142f}},
     {1524, 90},
     {1524, 80}},
    {"spasection_lostion-2_mask.png",
     0,
     {"spasection_lotion-2.png", {1524, 73.6986f}},
     {"spasection_lotion-2_applier.png", {1524, 100.7142f}},
     {1524, 90},
     {1524, 80}},
    {"spasection_lotion-3_mask.png",
     0,
     {"spasection_lotion_3.png", {1524, 73.6986f}},
     {"spasection_lotion-3_applier.png", {1524, 100.7142f}},
     {1524, 90},
     {1524, 80}},
};

// The tools a page turn slides; pages 1 to 4 use the first four for their own record's tools.
enum Tool { Product, Applier, Shower, Towel, Tweezers, Remover, Tray, Slice0, Slice1, Steamer };

struct Slide {
    Tool tool;
    Spot to;
};

// Rest positions on the panel of the tools of each page, index page - 1.
inline const std::array<std::vector<Slide>, 6>& restPositions() {
    static const std::array<std::vector<Slide>, 6> kRest = {{
        {{Product, {175.3753f, 90}},
         {Applier, {172.2351f, 95, -1500}},
         {Shower, {400, 85}},
         {Towel, {595, 80}}},
        {{Product, {155.3753f, 90}},
         {Applier, {225.2351f, 100.7142f}},
         {Shower, {400, 85}},
         {Towel, {595, 80}}},
        {{Product, {155.3753f, 90}},
         {Applier, {225.2351f, 100.7142f}},
         {Shower, {400, 85}},
         {Towel, {595, 80}}},
        {{Product, {155.3753f, 90}},
         {Applier, {225.2351f, 100.7142f}},
         {Shower, {400, 85}},
         {Towel, {595, 80}}},
        {{Tweezers, {230, 80}}, {Remover, {570, 80}}},
        {{Tray, {230, 90}}, {Slice0, {180, 105}}, {Slice1, {280, 105}}, {Steamer, {565, 145}}},
    }};
    return kRest;
}

// One page-turning operation: the leaving page's mask and tools, then the entering page.
struct PageTurn {
    int leavingPage;
    bool movesLeavingMask;  // pages 1 to 4 only
    Spot leavingMaskAt;
    std::vector<Slide> leavingTools;
    int enteringPage;
    bool hidesUsedSlices;  // turns to and from the cucumber page
};

inline const PageTurn& removePhase1() {
    static const PageTurn t{
        1,
        true,
        {-500, 516.9709f},
        {{Product, {-500, 80}}, {Applier, {-500, 95}}, {Shower, {-500, 85}}, {Towel, {-500, 80}}},
        2,
        false};
    return t;
}
inline std::vector<Slide> lotionExitLeft() {
    return {{Product, {-500, 90}}, {Applier, {-500, 100.7142f}}, {Shower, {-500, 85}}, {Towel, {-500, 80}}};
}
inline const PageTurn& removePhase2() {
    static const PageTurn t{2, true, {-500, 503.9742f}, lotionExitLeft(), 3, false};
    return t;
}
inline const PageTurn& removePhase3() {
    static const PageTurn t{3, true, {-500, 503.9742f}, lotionExitLeft(), 4, false};
    return t;
}
inline const PageTurn& removePhase3_1() {
    static const PageTurn t{4, true, {-500, 503.9742f}, lotionExitLeft(), 5, false};
    return t;
}
inline const PageTurn& removePhase4() {
    static const PageTurn t{5, false, {}, {{Tweezers, {-500, 80}}, {Remover, {-500, 80}}}, 6, true};
    return t;
}
inline const PageTurn& returnPhase1() {
    static const PageTurn t{2,
                            true,
                            {1385, 503.9742f},
                            {{Product, {1524, 73.6986f}},
                             {Applier, {1524, 100.7142f}},
                             {Shower, {1524, 85}},
                             {Towel, {1524, 80}}},
                            1,
                            false};
    return t;
}
inline const PageTurn& returnPhase2() {
    static const PageTurn t{
        3,
        true,
        {1385, 503.9742f},
        {{Product, {1524, 90}}, {Applier, {1524, 100.7142f}}, {Shower, {1524, 85}}, {Towel, {1524, 80}}},
        2,
        false};
    return t;
}
// Page 4's applier leaves to the left while its bottle, shower and towel go right.
inline const PageTurn& returnPhase3() {
    static const PageTurn t{
        4,
        true,
        {-500, 503.9742f},
        {{Product, {1536, 90}}, {Applier, {-500, 100.7142f}}, {Shower, {1536, 85}}, {Towel, {1536, 80}}},
        3,
        false};
    return t;
}
inline const PageTurn& returnPhase3_1() {
    static const PageTurn t{5, false, {}, {{Tweezers, {1536, 80}}, {Remover, {1536, 80}}}, 4, false};
    return t;
}
inline const PageTurn& returnPhase4() {
    static const PageTurn t{
        6,  false,
        {}, {{Tray, {1524, 90}}, {Slice0, {1524, 105}}, {Slice1, {1524, 105}}, {Steamer, {1524, 145}}},
        5,  true};
    return t;
}

// The arrow squash: multiples of the frame scale, 0.1 s each.
constexpr float kSquash[6][2] = {{0.7f, 1}, {1, 0.7f}, {0.7f, 1}, {1, 0.7f}, {1, 0.7f}, {1, 1}};

// Tool numbers of the cleaning pages' tools, index page - 1.
constexpr int kApplierTool[4] = {1, 4, 7, 101};
constexpr int kShowerTool[4] = {2, 5, 8, 102};
constexpr int kTowelTool[4] = {3, 6, 9, 103};
constexpr int kTweezersTool = 999;
constexpr int kRemoverTool = 100;
constexpr int kSliceTool[2] = {11, 12};
constexpr int kSteamerTool = 13;

}  // namespace spa
