#pragma once

// Diagnostic log "log_dentivox.txt" in the working directory: one line per event.
void IniciarLog();
void EscribirLog(const char* texto);

// Logs the text of an OpenGL error code with the place it was read; true for the six
// error codes the views treat as a failed upload.
bool RegistrarErrorGL(int codigo, const char* lugar);

// RegistrarErrorGL for an error read every frame: each code is logged once per place in the
// process's life; true when this call wrote the line.
bool RegistrarErrorGLUnaVez(int codigo, const char* lugar);
