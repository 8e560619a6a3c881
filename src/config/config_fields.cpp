#include "config/config_fields.h"

#include <algorithm>
#include <array>

#include "common/bytestr.h"
#include "config/tune_player.h"

namespace tw {

namespace {

ConfigField Flag(const char* name, bool ConfigRecord::*member) {
  return {name,
          FieldKind::Flag,
          1,
          0,
          0,
          [member](const ConfigRecord& c) { return std::string(c.*member ? "Y" : "N"); },
          [member](ConfigRecord& c, const std::string& v) { c.*member = UpCaseNational(v) == "Y"; }};
}

template <typename T>
ConfigField Number(const char* name, T ConfigRecord::*member, int64_t lo, int64_t hi) {
  return {name,
          FieldKind::Number,
          0,
          lo,
          hi,
          [member](const ConfigRecord& c) { return IntToStr(c.*member); },
          [member](ConfigRecord& c, const std::string& v) { c.*member = static_cast<T>(*ParseInt32(v)); }};
}

ConfigField Text(std::string name, FieldKind kind, size_t capacity, std::function<std::string&(ConfigRecord&)> field) {
  return {std::move(name),
          kind,
          capacity,
          0,
          0,
          [field](const ConfigRecord& c) { return field(const_cast<ConfigRecord&>(c)); },
          [field](ConfigRecord& c, const std::string& v) { field(c) = v; }};
}

ConfigField Text(const char* name, std::string ConfigRecord::*member, size_t capacity,
                 FieldKind kind = FieldKind::Text) {
  return Text(name, kind, capacity, [member](ConfigRecord& c) -> std::string& { return c.*member; });
}

template <size_t N>
void List(std::vector<ConfigField>& out, const char* name, std::array<std::string, N> ConfigRecord::*member,
          size_t count, size_t capacity, FieldKind kind = FieldKind::Text) {
  for (size_t i = 0; i < count; ++i)
    out.push_back(Text(std::string(name) + "[" + std::to_string(i + 1) + "]", kind, capacity,
                       [member, i](ConfigRecord& c) -> std::string& { return (c.*member)[i]; }));
}

std::vector<ConfigField> MakeFields() {
  using C = ConfigRecord;
  std::vector<ConfigField> f = {
      Flag("UnderDesqView", &C::underDesqView),           Flag("UnderWindows", &C::underWindows),
      Flag("DirectScreenWrites", &C::directScreenWrites), Number("SpeedIndex", &C::speedIndex, 1, 4),
      Flag("ColourMonitor", &C::colourMonitor),           Text("HostConfigPath", &C::hostConfigPath, 40),
      Text("NodesFilePath", &C::nodesFilePath, 40),       Text("QueueDir", &C::queueDir, 40),
      Text("ToSysOpPath", &C::toSysOpPath, 40),           Text("DataDir", &C::dataDir, 40),
  };
  List(f, "HoldDirs", &C::holdDirs, C::kMaxNodes, 40);
  List(f, "LogFiles", &C::logFiles, C::kMaxNodes, 40);
  for (auto [name, member] : {std::pair{"LoginMsg1", &C::loginMsg1},
                              {"LoginMsg2", &C::loginMsg2},
                              {"NewUserMsg1", &C::newUserMsg1},
                              {"NewUserMsg2", &C::newUserMsg2},
                              {"HackerMsg1", &C::hackerMsg1},
                              {"HackerMsg2", &C::hackerMsg2},
                              {"SysOpOutMsg1", &C::sysOpOutMsg1},
                              {"SysOpOutMsg2", &C::sysOpOutMsg2},
                              {"SysOpInMsg1", &C::sysOpInMsg1},
                              {"SysOpInMsg2", &C::sysOpInMsg2},
                              {"TimedEventMsg1", &C::timedEventMsg1},
                              {"TimedEventMsg2", &C::timedEventMsg2}})
    f.push_back(Text(name, member, 72));
  List(f, "SpareMsg", &C::spareMsg, 3, 72);
  const std::vector<ConfigField> rest = {
      Text("ConstantView", &C::constantView, C::kMaxNodes, FieldKind::Switchboard),
      Number("NodeCount", &C::nodeCount, 1, C::kMaxNodes),
      Number("OwnNode", &C::ownNode, 1, kUpToNodeCount),
      Number("ResumeConference", &C::resumeConference, 0, 65535),
      Number("ScrollbackLines", &C::scrollbackLines, 200, 600),
      Number("ScrollbackTimeout", &C::scrollbackTimeout, 20, 125),
      Number("OutputFilter", &C::outputFilter, 0, 3),
      Text("BbsName", &C::bbsName, 16),
      Text("BbsCity", &C::bbsCity, 30),
      Text("BbsPhone", &C::bbsPhone, 30),
      Text("QwkId", &C::qwkId, 8),
      Text("UncountedFileName", &C::uncountedFileName, 12),
      Text("CallPassword", &C::callPassword, 8),
      Flag("SysOpAvailable", &C::sysOpAvailable),
      Flag("LocalUsersInBulletin", &C::localUsersInBulletin),
      // Whether it is a time of day is the record's check, the monitor's own.
      Text("TrimTime", &C::trimTime, 5),
      Number("ChatMaxBytes", &C::chatMaxBytes, 2000, 10000),
      Number("LogMaxLines", &C::logMaxLines, 1000, 40000),
      Text("SoundEvents", &C::soundEvents, 10, FieldKind::Switchboard),
      Text("SoundHours", &C::soundHours, 24, FieldKind::Switchboard),
  };
  f.insert(f.end(), rest.begin(), rest.end());
  List(f, "Tunes", &C::tunes, 10, 40, FieldKind::Tune);
  f.push_back(Text("RemoteFunctions", &C::remoteFunctions, 20, FieldKind::Switchboard));
  f.push_back(Text("BulletinPath", &C::bulletinPath, 40));
  f.push_back(Number("ScreenSaverSeconds", &C::screenSaverSeconds, 60, 999));
  f.push_back(Number("FileInfoConference", &C::fileInfoConference, 0, 65535));
  return f;
}

std::string Characters(size_t n) { return IntToStr(static_cast<int64_t>(n)) + (n == 1 ? " character" : " characters"); }

}  // namespace

const std::vector<ConfigField>& ConfigFields() {
  static const std::vector<ConfigField> fields = MakeFields();
  return fields;
}

const ConfigField* FindConfigField(std::string_view name) {
  const auto& fields = ConfigFields();
  const auto it = std::find_if(fields.begin(), fields.end(), [&](const ConfigField& f) { return f.name == name; });
  return it == fields.end() ? nullptr : &*it;
}

std::string FieldValueProblem(const ConfigField& f, const std::string& value, const ConfigRecord& c) {
  switch (f.kind) {
    case FieldKind::Flag: {
      const std::string v = UpCaseNational(value);
      return v == "Y" || v == "N" ? "" : "answer Y or N";
    }
    case FieldKind::Number: {
      const int64_t hi = f.hi == kUpToNodeCount ? c.nodeCount : f.hi;
      const std::string range =
          IntToStr(f.lo) + " to " + (f.hi == kUpToNodeCount ? "NodeCount (" + IntToStr(hi) + ")" : IntToStr(hi));
      if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos)
        return "it is no number; it must be " + range;
      const std::optional<int32_t> v = ParseInt32(value);
      return v && *v >= f.lo && *v <= hi ? "" : "it must be " + range;
    }
    case FieldKind::Text:
      return value.size() <= f.capacity
                 ? ""
                 : "it has " + Characters(value.size()) + "; at most " + Characters(f.capacity) + " fit";
    case FieldKind::Switchboard:
      return value.size() == f.capacity ? ""
                                        : "it has " + Characters(value.size()) + "; give all " +
                                              Characters(f.capacity) + ", 1 for on, 0 for off";
    case FieldKind::Tune:
      if (value.size() > f.capacity)
        return "it has " + Characters(value.size()) + "; at most " + Characters(f.capacity) + " fit";
      return TuneProblem(value);
  }
  return {};
}

std::string RefusalText(const ConfigField& f, const std::string& value, const std::string& reason) {
  const bool quoted = f.kind != FieldKind::Flag && (f.kind != FieldKind::Number || value.empty());
  return f.name + " = " + (quoted ? "\"" + PlainText(value) + "\"" : PlainText(value)) + ": " + reason;
}

}  // namespace tw
