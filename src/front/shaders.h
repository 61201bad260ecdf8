// GLSL sources of the renderer.
#pragma once

#include <string>

namespace sw::shaders {

extern const char* const kSceneVertex;
// The scene's fragment shader for one pattern (see patternFor) and shadow filter: 0 no
// shadows, 1 one filtered tap of the map, 2 four.
std::string sceneFragment(int pattern, int shadowFilter);
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
// The sun's depth of a model's copies, each placed by its own matrix (attributes 4..7).
extern const char* const kDepthInstancedVertex;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
// The menus' backdrop where no camera shows the world, over the sky's vertex shader.
extern const char* const kBackdropFragment;

// Pattern numbers the scene shader knows, by material texture name; 0 = plain.
int patternFor(const char* textureName);

// The ghost car's see-through shell, lit per vertex (ghost_draw.h).
extern const char* const kGhostVertex;
extern const char* const kGhostFragment;

}  // namespace sw::shaders
