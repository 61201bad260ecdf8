#pragma once
namespace sw {
// Registers every game class with the reflection registry (scripts, level files, launches).
void registerGameClasses();
}  // namespace sw
