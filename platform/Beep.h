#pragma once

class Beep {
public:
    static void beep();
};
