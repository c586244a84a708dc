#pragma once

/// The one instance of T, created on first use and kept for the life of the process.
template <typename T> class Singleton {
public:
    /// The instance; never null. The pointer stays valid until the process exits.
    static T* instance() {
        static T object;
        return &object;
    }

    Singleton() = delete;
};
