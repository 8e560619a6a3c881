/*
 * Passes events and prompt answers on to the script engine along with the current node, and drops
 * them while no script is loaded.
 */
#include "services/script_events.h"

namespace tw {

void RaiseEvent(ScriptEvents& s, const std::string& name, const std::string& text, const std::string& source,
                int32_t n1, int32_t n2, int32_t n3) {
  if (!s.engine.loaded) return;
  RaiseEvent(s.engine, s.host, name, text, source, n1, n2, n3, s.nodes.currentNode);
}

void ScriptInputAnswered(ScriptEvents& s, const std::string& answer) {
  if (!s.engine.loaded) return;
  InputAnswered(s.engine, s.host, answer, s.nodes.ownNode, s.nodes.currentNode);
}

}  // namespace tw
