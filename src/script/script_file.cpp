// Reading the script file through the shared-file layer.
#include "script/script_engine.h"

namespace tw {

bool ReadScriptFile(const std::string& path, const FileRetry& retry, std::vector<std::string>& lines) {
  return ReadTextLines(path, retry, lines);
}

}  // namespace tw
