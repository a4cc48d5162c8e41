#pragma once

#include <set>

namespace Engine {

class cView;

// Collections of the view tree shared by its sources.
std::set<cView*>& viewRegistry();
std::set<cView*>& fadeSet();

} // namespace Engine
