#pragma once

namespace pf {

// The device's vibration. There is no motor here: each request is counted (tests read it)
// and handed to the host when one is set.
class Vibration {
public:
    static void vibrate();
    static int count();
};

}  // namespace pf
