#pragma once

// Developer aid ("--demo-msgbox"): a frameless themed window with a sample of the controls
// and one message box of each type laid out around it, for screenshots.
class DemoScreens
{
public:
    // False when the demo window cannot be loaded.
    static bool open();
};
