// The temporary files under which the results are written, for the
// streams of io/flux.cc.
//
// A result goes to a temporary file of a short name of its own beside it;
// the list here keeps each one with its final name until it is renamed
// over that name: at its close (flclose), or with the whole set once every
// result is complete (flgarde, flvalide). flabandon removes those left
// when a run fails or is stopped; it may run from the handler of the
// FLARRETS signals, so the list is changed only with them held back.

#ifndef SEGM_IO_PROVISOIRE_H
#define SEGM_IO_PROVISOIRE_H

#include <csignal>
#include <cstddef>

#include <sys/stat.h>

// Records the temporary file tmp of the final name nom. The FLARRETS
// signals are held back by the caller; the handler that reads the list
// sees the entry once it is whole.
void retient(char *tmp, const char *nom);

// Holds back the FLARRETS signals, keeping the mask they replace in avant.
void retientarrets(sigset_t *avant);

// Length of the directory part of nom, up to and with its last slash.
size_t lrep(const char *nom);

// Opens a temporary file of a short name of its own in the directory of
// nom, so that any name the system accepts can be the final one. It gets
// the permission bits of the file it will replace (old, or null), or those
// a plain creation would give. Returns its descriptor and sets *tmp, or -1
// with errno set.
int ouvretmp(const char *nom, const struct stat *old, char **tmp);

// Gives the file open in fd, made without a name (see flbrouillon), a
// temporary name of its own in the directory of nom, as ouvretmp would
// make it, and the same permission bits. Needs /proc and nom on the file
// system of the file. Returns true and sets *tmp, or false with errno set.
// The FLARRETS signals are held back by the caller.
bool lietmp(int fd, const char *nom, const struct stat *old, char **tmp);

// Opens for writing in place the existing file nom that is not a regular
// file, st being what stat said of it. A block device holds a file system
// and is never written; nor is anything reached through a symbolic link of
// another user, who could point it at what the running user alone may
// write. Returns the descriptor, or -1 with errno set.
int ouvreplace(const char *nom, const struct stat *st);

// Renames the temporary file tmp over its final name and forgets it; a
// failure ends the run.
void renommetmp(const char *tmp);

// Notes that the stream of the temporary file tmp is closed: flvalide
// renames it.
void fermetmp(const char *tmp);

#endif
