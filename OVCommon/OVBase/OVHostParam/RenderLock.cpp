/*
 * Takes and frees the preview's lock without ever waiting; Release must follow a successful
 * TryTake.
 */
#include "OVHostParam/RenderLock.h"

namespace OV::Host::Param {

RenderLock::~RenderLock() { pthread_mutex_destroy(&mutex_); }

bool RenderLock::TryTake() { return pthread_mutex_trylock(&mutex_) == 0; }

void RenderLock::Release() { pthread_mutex_unlock(&mutex_); }

}  // namespace OV::Host::Param
