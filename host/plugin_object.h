// plugin_object.h - a plug-in object as the host holds it.
//
// The host owns every object that a plug-in's createPlugin returns, calls its operations one at
// a time and ends it with delete. All of that goes through plugin_object_calls.h, compiled as the
// real host compiles its calls, and each call is checked on the way back: a stack pointer that
// moved (the callee popped the wrong number of bytes) or an exception that escaped is a breach of
// the host's contract; a crash inside the call is reported with the call's name.
#pragma once

#include "host_session.h"
#include "plugin_object_calls.h"

#include <string>

class PluginObject {
public:
    // Takes ownership of `object`, the result of createPlugin; `number` names it in messages.
    PluginObject(NeroltPluginInterface* object, int number, HostSession& session);
    // Deletes the object, as the host ends it, unless deleteObject() already did.
    ~PluginObject();
    PluginObject(const PluginObject&) = delete;
    PluginObject& operator=(const PluginObject&) = delete;

    // Calls one of the five bool operations and returns its result; false also when the call
    // broke the contract. An exception that escapes the call ends the host (host_ending.h).
    bool call(NeroltObjectCall operation);
    // Ends the object through its destructor slot, as `delete` in the host does. With the heap
    // check, the trace tells what the delete freed.
    void deleteObject();

    int number() const { return number_; }
    // True when a call destroyed the object instead of doing its job: the object is not laid out
    // as the host calls it. Such an object is gone and is neither called nor deleted again.
    bool destroyedByCall() const { return destroyed_; }

private:
    // Makes the call and records what broke the contract.
    NeroltCallOutcome callAndCheck(NeroltObjectCall operation);
    // "executePreRun of object 1"
    std::string describe(NeroltObjectCall operation) const;
    // With --trace-calls: one line for the call on standard error.
    void trace(NeroltObjectCall operation, const NeroltCallOutcome& outcome,
               const std::string& result) const;

    NeroltPluginInterface* object_;
    int number_;
    HostSession& session_;
    bool destroyed_ = false;
};

// The operation's name as plug-in authors know it: "initPlugin", ..., "delete".
const char* nameOfObjectCall(NeroltObjectCall operation);
