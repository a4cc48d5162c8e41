#pragma once

namespace Engine {

class cResourceManager;

// Registers every resource kind the engine has with the manager. The engine
// calls it once, right after creating the manager; tests register their own
// kinds instead.
void registerEngineResourceKinds(cResourceManager& manager);

} // namespace Engine
