// The bytes of TW_CFG: the field table that ConfigRecord's Load and Store
// walk, with each field's own name, by which TW_CFG's text form and its
// error lines call it (an element of a list with its number).
#pragma once

#include <tuple>

#include "common/record_layout.h"
#include "config/record/config_record.h"

namespace tw {

namespace config_layout {

using namespace layout;
using C = ConfigRecord;

// clang-format off
inline constexpr auto kFields = std::tuple{
    Field{0,    Byte{},                           &C::underDesqView,        "UnderDesqView"},
    Field{1,    Byte{},                           &C::underWindows,         "UnderWindows"},
    Field{2,    Byte{},                           &C::directScreenWrites,   "DirectScreenWrites"},
    Field{3,    Byte{},                           &C::speedIndex,           "SpeedIndex"},
    Field{4,    Byte{},                           &C::colourMonitor,        "ColourMonitor"},
    Field{5,    Text{40},                         &C::hostConfigPath,       "HostConfigPath"},
    Field{46,   Text{40},                         &C::nodesFilePath,        "NodesFilePath"},
    Field{87,   Text{40},                         &C::queueDir,             "QueueDir"},
    Field{128,  Text{40},                         &C::toSysOpPath,          "ToSysOpPath"},
    Field{169,  Text{40},                         &C::dataDir,              "DataDir"},
    Field{210,  EachOf<C::kMaxNodes>(Text{40}),   &C::holdDirs,             "HoldDirs"},
    Field{1030, EachOf<C::kMaxNodes>(Text{40}),   &C::logFiles,             "LogFiles"},
    Field{1850, Text{72},                         &C::loginMsg1,            "LoginMsg1"},
    Field{1923, Text{72},                         &C::loginMsg2,            "LoginMsg2"},
    Field{1996, Text{72},                         &C::newUserMsg1,          "NewUserMsg1"},
    Field{2069, Text{72},                         &C::newUserMsg2,          "NewUserMsg2"},
    Field{2142, Text{72},                         &C::hackerMsg1,           "HackerMsg1"},
    Field{2215, Text{72},                         &C::hackerMsg2,           "HackerMsg2"},
    Field{2288, Text{72},                         &C::sysOpOutMsg1,         "SysOpOutMsg1"},
    Field{2361, Text{72},                         &C::sysOpOutMsg2,         "SysOpOutMsg2"},
    Field{2434, Text{72},                         &C::sysOpInMsg1,          "SysOpInMsg1"},
    Field{2507, Text{72},                         &C::sysOpInMsg2,          "SysOpInMsg2"},
    Field{2580, Text{72},                         &C::timedEventMsg1,       "TimedEventMsg1"},
    Field{2653, Text{72},                         &C::timedEventMsg2,       "TimedEventMsg2"},
    Field{2726, EachOf<3>(Text{72}),              &C::spareMsg,             "SpareMsg"},
    Field{2945, Chars{C::kMaxNodes, Chars::ZeroLength}, &C::constantView,   "ConstantView"},
    Field{2966, Byte{},                           &C::nodeCount,            "NodeCount"},
    Field{2967, Byte{},                           &C::ownNode,              "OwnNode"},
    Field{2968, Word{},                           &C::resumeConference,     "ResumeConference"},
    Field{2970, Word{},                           &C::scrollbackLines,      "ScrollbackLines"},
    Field{2972, Byte{},                           &C::scrollbackTimeout,    "ScrollbackTimeout"},
    Field{2973, Byte{},                           &C::outputFilter,         "OutputFilter"},
    Field{2974, Text{16},                         &C::bbsName,              "BbsName"},
    Field{2991, Unowned{17}},
    Field{3008, Text{30},                         &C::bbsCity,              "BbsCity"},
    Field{3039, Text{30},                         &C::bbsPhone,             "BbsPhone"},
    Field{3070, Text{8},                          &C::qwkId,                "QwkId"},
    Field{3079, Text{12},                         &C::uncountedFileName,    "UncountedFileName"},
    Field{3092, Text{8},                          &C::callPassword,         "CallPassword"},
    Field{3101, Byte{},                           &C::sysOpAvailable,       "SysOpAvailable"},
    Field{3102, Byte{},                           &C::localUsersInBulletin, "LocalUsersInBulletin"},
    Field{3103, Text{5},                          &C::trimTime,             "TrimTime"},
    Field{3109, Long{},                           &C::chatMaxBytes,         "ChatMaxBytes"},
    Field{3113, Long{},                           &C::logMaxLines,          "LogMaxLines"},
    Field{3117, Chars{10},                        &C::soundEvents,          "SoundEvents"},
    Field{3128, Chars{24},                        &C::soundHours,           "SoundHours"},
    Field{3153, EachOf<10>(Text{40}),             &C::tunes,                "Tunes"},
    Field{3563, Chars{20},                        &C::remoteFunctions,      "RemoteFunctions"},
    Field{3584, Text{40},                         &C::bulletinPath,         "BulletinPath"},
    Field{3625, Word{},                           &C::screenSaverSeconds,   "ScreenSaverSeconds"},
    Field{3627, Word{},                           &C::fileInfoConference,   "FileInfoConference"},
    Field{3629, Unowned{205}},
};
// clang-format on

static_assert(FirstMisfit(kFields, ConfigRecord::kSize) == kFits);

}  // namespace config_layout

}  // namespace tw
