#pragma once
// Where IBus listens: IBus runs a bus of its own, found through
// IBUS_ADDRESS, else through the address file that the daemon writes under
// the user's configuration folder, named after the machine and the display.
#include <QString>
#include <functional>

namespace ime {

using EnvironmentLookup = std::function<QString(const char* name)>;

// The path of the address file; IBUS_ADDRESS_FILE names it directly.
QString IbusAddressFile(const EnvironmentLookup& env, const QString& configHome,
                        const QString& machineId);

// The bus address, or "" when IBus has left none.
QString IbusAddress(const EnvironmentLookup& env, const QString& configHome,
                    const QString& machineId);

// The same for this process's environment and machine.
QString IbusAddress();

}  // namespace ime
