// A stretch of a request in which its thread waits on something outside the process (the
// payment service). The HTTP front lets another thread take up polling meanwhile, so the
// connections keep being served however long the wait; elsewhere it does nothing.
#pragma once

namespace hv::server {

struct BlockingHooks {
    void (*begin)(void* owner);
    void (*end)(void* owner);
    void* owner;
};

// Hooks for the calling thread (null: none).
void setThreadBlockingHooks(const BlockingHooks* hooks);

class BlockingScope {
public:
    BlockingScope();
    ~BlockingScope();
    BlockingScope(const BlockingScope&) = delete;
    BlockingScope& operator=(const BlockingScope&) = delete;

private:
    const BlockingHooks* hooks_;
};

}  // namespace hv::server
