// The interface values: one global map from a name to an integer that the
// game records for its interface panes to show (for example "muteon" and
// "muteoff", which pick the mute button's look). A pane opened later reads
// the value from here; panes already open hear of a change through the one
// listener that the pane code installs (CDivPane::SetValue: a value other
// than 0 shows the element of that id, 0 hides it).
#pragma once

#include <string>

class CInterfaceValues
{
public:
    using Listener = void (*)(const std::string& name, int value);

    // Records the value under the name, replacing an earlier one, then hands
    // it to the listener.
    static void Set(const std::string& name, int value);
    // True with the value when the name has been recorded.
    static bool Find(const std::string& name, int* value);
    // The recorded value, or `fallback` when there is none.
    static int Get(const std::string& name, int fallback = 0);
    // Null removes the listener.
    static void SetListener(Listener listener);
    static Listener GetListener();
};
