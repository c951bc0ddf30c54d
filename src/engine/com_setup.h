// COM as System Restore needs it. SRSetRestorePointW calls back into the requesting process through COM from
// System Restore's own services (NetworkService, LocalService, System): the process must have set COM
// security that lets them in, and the requesting thread must be in an apartment.
#pragma once

// Once per process, before the first batch and before anything else sets COM security (which can be set only
// once): security without an access check, and COM kept loaded for the life of the process so that the
// setting stays in force after every thread has left COM again. Later calls do nothing.
void prepareProcessCom();

// The calling thread in the multithreaded apartment for the life of the object; left again at its end
// when this object entered it.
class ThreadCom {
public:
    ThreadCom();
    ~ThreadCom();
    ThreadCom(const ThreadCom&) = delete;
    ThreadCom& operator=(const ThreadCom&) = delete;

private:
    bool entered_ = false;
};
