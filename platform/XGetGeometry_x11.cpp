// Mesa's software renderer under GLX (llvmpipe: virtual machines, servers without a GPU)
// asks Xlib for the size of the window it draws into at every frame, and uses the answer
// even when the server says that the window no longer exists: the width and height it
// then reads were never written. A host may destroy its pane, and the scene's window with
// it, between two frames; a scene drawn with OpenGL then drew into a window of random size
// and crashed. (The raster view, which such computers get unless OpenGL is asked for,
// never draws through GLX.) This definition stands in front of Xlib's (every program that
// runs the scene exports it, see CMakeLists.txt) and answers "no size" for a window that
// has gone, so that nothing is drawn and the scene ends when it hears of the loss.
#include <X11/Xlib.h>
#include <dlfcn.h>

extern "C" Status XGetGeometry(Display *display, Drawable drawable, Window *root, int *x, int *y,
                               unsigned int *width, unsigned int *height, unsigned int *border,
                               unsigned int *depth)
{
    using Function = Status (*)(Display *, Drawable, Window *, int *, int *, unsigned int *, unsigned int *,
                                unsigned int *, unsigned int *);
    static const auto xlib = reinterpret_cast<Function>(dlsym(RTLD_NEXT, "XGetGeometry"));
    const Status status = xlib ? xlib(display, drawable, root, x, y, width, height, border, depth) : 0;
    if (status == 0) {
        *root = None;
        *x = *y = 0;
        *width = *height = *border = *depth = 0;
    }
    return status;
}
