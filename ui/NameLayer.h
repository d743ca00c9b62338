#pragma once

// The named UI element layer: every sprite, text, button, image, sound and progress bar
// of the box, made, changed and removed by name over the context's name tables.
#include "ui/Buttons.h"
#include "ui/ImagesAndSounds.h"
#include "ui/Lookup.h"
#include "ui/SpritesAndTexts.h"
#include "ui/TextEffects.h"
