#pragma once

// The slot through which feature code reaches a neighbour that may not exist yet: the
// installed instance (a later subsystem, or a test's fake), else a stand-in that only logs.
template <class T> class Seam final {
public:
    static T& current()
    {
        T* installed = slot();
        return installed ? *installed : standIn();
    }
    static void install(T* instance) { slot() = instance; }
    static bool isInstalled() { return slot() != nullptr; }

private:
    static T*& slot()
    {
        static T* installed = nullptr;
        return installed;
    }
    static T& standIn()
    {
        static T instance;
        return instance;
    }
};

// Logs "<feature>: not available yet".
void seamNotAvailable(const char* feature);
