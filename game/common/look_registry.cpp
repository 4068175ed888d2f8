// The sound switch and the seventeen look selection variables, whose table is the look catalogue.
#include "game/common/look_registry.h"

int MUSIC = 1;

int BRIDGE_HAIR = 0;
int BRIDGE_EARINGS = 0;
int BRIDGE_EYES = 0;
int BRIDGE_EYEBROW = 0;
int BRIDGE_EYELESH = 0;
int BRIDGE_EYESHADOW = 0;
int BRIDGE_LIPS = 0;
int BRIDGE_EYELINER = 0;
int BRIDGE_BLUZER = 0;
int BRIDGE_DU_HAIR = 0;
int BRIDGE_DU_DRESS = 0;
int BRIDGE_DU_EARING = 0;
int BRIDGE_DU_NECKLESS = 0;
int BRIDGE_DU_STOCKINGS = 0;
int BRIDGE_DU_SHOE = 0;
int BRIDGE_DU_GLOVE = 0;
int BRIDGE_DU_BAG = 0;
