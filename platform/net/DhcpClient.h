#pragma once
// The DHCP client of a link: busybox udhcpc in the foreground, with the stack's event script and its
// pid in the run folder. It runs in a session of its own, so a signal to the service's terminal or
// group does not reach it; the service ends it (stop) when the service ends, and the address it
// leased stays on the link. A client is known as the link's only by its pid file and its command
// line, so a reused pid is never taken for it.
//
// Threading: any thread may call; callers serialise start and stop per link.

#include <string>

#include "platform/net/LinkFiles.h"

namespace platform::net {

class DhcpClient {
public:
    // namespaceFd: the stack's network namespace, which the client is started in.
    DhcpClient(const LinkFiles& files, int namespaceFd) : files_(files), namespaceFd_(namespaceFd) {}

    bool running(const std::string& link) const;
    bool start(const std::string& link) const;
    // Ends the link's client: SIGTERM, then SIGKILL when it outlasts a bound, each wait bounded
    // (without a release: the address stays on the link); true when none runs any more.
    bool stop(const std::string& link) const;

private:
    int runningPid(const std::string& link) const;

    const LinkFiles& files_;
    int namespaceFd_;
};

}  // namespace platform::net
