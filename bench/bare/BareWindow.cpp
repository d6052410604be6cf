// The yardstick for the game's drawing cost: the least a program on the same
// platform (SDL 1.2 window, EGL, OpenGL ES 1.1) pays to show a full-window
// textured quad and 20 blended sprites at the game's frame cap. The
// benchmark script runs it beside the game at the game's window size.
//
//   bare_window [WIDTH HEIGHT [SECONDS]]     (default 614 922, until closed)
#include <EGL/egl.h>
#include <GLES/gl.h>
#include <SDL/SDL.h>
#include <SDL/SDL_syswm.h>
#include <X11/Xlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
// The game's frame cap: a frame starts at most every 25 ms.
const Uint32 kFrameMs = 25;

// Builds a square RGBA texture in memory and uploads it to the current GL context, leaving it
// bound. Red waves between 40 and 100 across x, green between 90 and 170 down y. The sizes passed
// are powers of two, which plain OpenGL ES 1.1 requires.
GLuint MakeTexture(int size, bool sprite)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            unsigned char* p = &pixels[(static_cast<size_t>(y) * size + x) * 4];
            const float u = (x + 0.5f) / size - 0.5f, v = (y + 0.5f) / size - 0.5f;
            p[0] = static_cast<unsigned char>(40 + 60 * (0.5f + 0.5f * std::sin(x * 0.2f)));
            p[1] = static_cast<unsigned char>(90 + 80 * (0.5f + 0.5f * std::cos(y * 0.15f)));
            p[2] = 120;
            // A sprite is opaque inside a circle of half the texture's width and clear outside. At
            // size 64 the corner pixel has u = v = -0.492, and 0.484 is over 0.25, so its alpha is
            // 0.
            p[3] = sprite ? static_cast<unsigned char>(u * u + v * v < 0.25f ? 255 : 0) : 255;
        }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter expects mipmaps; with only level 0 uploaded, the texture would
    // be incomplete and not applied.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return texture;
}

void DrawQuad(float x0, float y0, float x1, float y1)
{
    // Corners go top left, top right, bottom left, bottom right, the order a strip needs to make
    // two triangles. GL reads these local arrays during glDrawArrays, so they need not outlive the
    // call.
    const GLfloat vertices[] = {x0, y0, x1, y0, x0, y1, x1, y1};
    const GLfloat uvs[] = {0, 0, 1, 0, 0, 1, 1, 1};
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, uvs);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

int Fail(const char* what)
{
    std::fprintf(stderr, "bare_window: %s\n", what);
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    // A width without a height is ignored and both defaults apply. Text that is not a number
    // becomes 0 and is refused below.
    const int width = argc > 2 ? std::atoi(argv[1]) : 614;
    const int height = argc > 2 ? std::atoi(argv[2]) : 922;
    const double seconds = argc > 3 ? std::atof(argv[3]) : 0.0;
    if (width <= 0 || height <= 0)
        return Fail("the size must be two positive numbers");
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return Fail(SDL_GetError());
    SDL_WM_SetCaption("Bare GL window", nullptr);
    // SDL makes a plain window without SDL_OPENGL, because EGL supplies the context and surface.
    if (!SDL_SetVideoMode(width, height, 0, SDL_SWSURFACE))
        return Fail(SDL_GetError());
    SDL_SysWMinfo info;
    // SDL_GetWMInfo checks this version, so it must be filled in first.
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) != 1 || info.subsystem != SDL_SYSWM_X11)
        return Fail("no X11 window");
    // A connection of its own for EGL, as the game keeps one.
    Display* x = XOpenDisplay(XDisplayString(info.info.x11.display));
    if (!x)
        return Fail("cannot open the X display");
    EGLDisplay display = eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(x));
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr))
        return Fail("no EGL display");
    const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT,
                                 EGL_DEPTH_SIZE, 8, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // The call can succeed and still match nothing, hence the separate test of count.
    if (!eglChooseConfig(display, attributes, &config, 1, &count) || count < 1)
        return Fail("no EGL configuration");
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, version);
    EGLSurface surface = eglCreateWindowSurface(display, config,
                                                static_cast<EGLNativeWindowType>(info.info.x11.window), nullptr);
    if (context == EGL_NO_CONTEXT || surface == EGL_NO_SURFACE ||
        !eglMakeCurrent(display, surface, surface, context))
        return Fail("cannot make the GL context current");

    // Texture calls need the context made current just above.
    const GLuint background = MakeTexture(256, false);
    const GLuint sprite = MakeTexture(64, true);
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    // Bottom is the height and top is 0, so one unit is one pixel and y grows downwards from the
    // top left corner.
    glOrthof(0, static_cast<float>(width), static_cast<float>(height), 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glClearColor(0.06f, 0.12f, 0.16f, 1);

    const Uint32 start = SDL_GetTicks();
    Uint32 previous = start;
    for (bool running = true; running;)
    {
        Uint32 now = SDL_GetTicks();
        // The unsigned difference stays right even when the tick counter wraps. If 9 ms have
        // passed, the loop sleeps 16 more.
        if (now - previous < kFrameMs)
        {
            SDL_Delay(kFrameMs - (now - previous));
            // The sleep may overrun, so the time is read again; a late frame is not made up for by
            // shorter ones.
            now = SDL_GetTicks();
        }
        previous = now;
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT)
                running = false;
        // Either way of stopping still draws this last frame before the loop ends.
        if (seconds > 0 && now - start >= seconds * 1000)
            running = false;

        const float t = (now - start) * 0.001f;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The previous frame left blending on. Depth testing is never enabled, so drawing order
        // alone puts the sprites over the background.
        glDisable(GL_BLEND);
        glBindTexture(GL_TEXTURE_2D, background);
        DrawQuad(0, 0, static_cast<float>(width), static_cast<float>(height));
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBindTexture(GL_TEXTURE_2D, sprite);
        for (int i = 0; i < 20; ++i)
        {
            // Centres stay between 10% and 90% of the window, and i sets each sprite at its own
            // phase. At t = 0 in a 614 by 922 window, sprite 0 is centred at (307, 829.8).
            const float cx = width * (0.5f + 0.4f * std::sin(t * 0.7f + i * 0.9f));
            const float cy = height * (0.5f + 0.4f * std::cos(t * 0.5f + i * 1.3f));
            DrawQuad(cx - 32, cy - 32, cx + 32, cy + 32);
        }
        eglSwapBuffers(display, surface);
    }
    // The context is released first, since destroying a current one is put off until it is no
    // longer current. EGL shuts down before the X connection it uses is closed, and SDL's window
    // goes last, after its surface.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroySurface(display, surface);
    eglDestroyContext(display, context);
    eglTerminate(display);
    XCloseDisplay(x);
    SDL_Quit();
    return 0;
}
