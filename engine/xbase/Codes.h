#pragma once
// Result codes shared by the engine core and its compatibility layer. Callers
// of the old engine test these numbers, so they are kept as they were.

namespace xb {

inline constexpr int r4success = 0;
inline constexpr int r4found = 0;
inline constexpr int r4after = 2;   // positioned after the key
inline constexpr int r4eof = 3;     // end of file
inline constexpr int r4bof = 4;     // beginning of file
inline constexpr int r4entry = 5;   // no such entry
inline constexpr int r4descending = 10;
inline constexpr int r4unique = 20;          // unique key: duplicate is an error
inline constexpr int r4uniqueContinue = 25;  // unique key: duplicate silently left out
inline constexpr int r4locked = 50;
inline constexpr int r4noCreate = 60;  // file exists and safety is on
inline constexpr int r4noOpen = 70;    // file could not be opened, open errors off
inline constexpr int r4connected = 150;
inline constexpr int r4active = 120;   // transaction active

// Negative error codes.
inline constexpr int e4close = -20;
inline constexpr int e4create = -10;
inline constexpr int e4len = -30;
inline constexpr int e4lenSet = -40;
inline constexpr int e4lock = -50;
inline constexpr int e4open = -60;
inline constexpr int e4permiss = -61;
inline constexpr int e4access = -62;
inline constexpr int e4numFiles = -63;
inline constexpr int e4fileFind = -64;
inline constexpr int e4instance = -69;
inline constexpr int e4read = -70;
inline constexpr int e4remove = -80;
inline constexpr int e4rename = -90;
inline constexpr int e4unlock = -110;
inline constexpr int e4write = -120;
inline constexpr int e4data = -200;     // damaged or not a data file
inline constexpr int e4fieldName = -210;
inline constexpr int e4fieldType = -220;
inline constexpr int e4recordLen = -230;
inline constexpr int e4append = -240;
inline constexpr int e4entry = -300;
inline constexpr int e4index = -310;    // damaged index file
inline constexpr int e4tagName = -330;
inline constexpr int e4unique = -340;
inline constexpr int e4tagInfo = -350;
inline constexpr int e4commaExpected = -400;
inline constexpr int e4complete = -410;
inline constexpr int e4dataName = -420;
inline constexpr int e4lengthErr = -422;
inline constexpr int e4notConstant = -425;
inline constexpr int e4numParms = -430;
inline constexpr int e4overflow = -440;
inline constexpr int e4rightMissing = -450;
inline constexpr int e4typeSub = -460;
inline constexpr int e4unrecFunction = -470;
inline constexpr int e4unrecOperator = -480;
inline constexpr int e4unrecValue = -490;
inline constexpr int e4unterminated = -500;
inline constexpr int e4memoCorrupt = -610;
inline constexpr int e4memory = -920;
inline constexpr int e4null = -930;     // null value refused
inline constexpr int e4parm = -950;
inline constexpr int e4info = -1010;    // internal inconsistency
// The engine server (client mode).
inline constexpr int e4connect = -1310;  // no such server, or it cannot be reached
inline constexpr int e4refused = -1320;  // the server refused the login
inline constexpr int e4lost = -1330;     // the connection to the server was lost

}  // namespace xb
