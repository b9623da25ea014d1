#pragma once
// The opening shared by the flat and the blend-shape mouths, 0 to 100: each frame it
// moves by blend (taken within 0 to 1) of the way toward 100 × mul × the voice's envelope
// at the source's time (100 minus that when inverse), or toward default_value while the
// source is missing or not playing. Main thread only.

#include "ar/VoiceSeq.h"
#include "platform/audio/AudioSource.h"

// The opening after one frame, from the opening vv of the frame before.
float MouthOpening(float vv, const platform::AudioSource* source, VoiceSeq* voice, float mul, bool inverse,
                   float default_value, float blend);
