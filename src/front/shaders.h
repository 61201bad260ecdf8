// GLSL sources of the renderer.
#pragma once

namespace sw::shaders {

extern const char* const kSceneVertex;
extern const char* const kSceneFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;

// Pattern numbers the scene shader knows, by material texture name; 0 = plain.
int patternFor(const char* textureName);

}  // namespace sw::shaders
