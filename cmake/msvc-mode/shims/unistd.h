// unistd.h - a POSIX header that Microsoft's C run time does not have. Wine's headers offer one,
// so without this a POSIX call outside the platform layer would compile here and fail with
// Microsoft's compiler.
#error "unistd.h is POSIX: Microsoft's C run time has no such header (use the platform layer)"
