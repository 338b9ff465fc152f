#pragma once
// The editor runs for hours and opens and closes movies of hundreds of megabytes; what a closed
// movie freed must go back to the system instead of staying resident.

namespace qorv::app {

// Called once at start, before any thread: the heap keeps fixed thresholds for giving memory
// back. By default the heap raises them each time a large block is freed (a picture, a block
// of XML text), and from then on keeps up to tens of megabytes of freed room at the top of each
// worker thread's heap, which no trim gives back.
void KeepHeapReturnable();

// Gives the memory freed so far back to the system (after a movie's page closed): the model's
// pool gives back its chunks that hold nothing, then the heap its free pages.
void ReleaseFreedMemory();

} // namespace qorv::app
