#version 120
// Fragment stage of every view.
// textura: 0 flat colour, 1 volume, 2 registered complement volume, 3 and 4 the colour the
// vertex stage lit.
// A volume texel g (0..1) takes its colour and opacity from `tabla`, the pass's display curve
// over the 256 grey levels (texel n at n/255, sampled at its centre), built on the processor:
// window, gamma, contrast, brightness, tint and the opacity of one slab. A texel whose value
// comes out black adds nothing: those at or below descarte.x or at or above descarte.y, found
// on the processor on the exact curve. ver_semi_texturas fades one side of the separation plane
// (texture z = pos_separacion): 1 keeps the lower part, 2 the upper part, 3 fades both.
uniform sampler3D texture;
uniform sampler1D tabla;
uniform vec2 descarte;
uniform int textura;
uniform int transparencia_protesis;
uniform int ver_semi_texturas;
uniform float pos_separacion;
varying vec3 texc;
varying vec4 color;

float Semi(float z)
{
    if (ver_semi_texturas == 1 && z > pos_separacion)
        return 0.1;
    if (ver_semi_texturas == 2 && z < pos_separacion)
        return 0.1;
    if (ver_semi_texturas == 3)
        return 0.35;
    return 1.0;
}

void main()
{
    if (textura == 1 || textura == 2) {
        if (texc.x < 0.0 || texc.y < 0.0 || texc.z < 0.0 || texc.x > 1.0 || texc.y > 1.0 || texc.z > 1.0)
            discard;
        float g = texture3D(texture, texc).r;
        if (g <= descarte.x || g >= descarte.y)
            discard;
        vec4 c = texture1D(tabla, g * (255.0 / 256.0) + 0.5 / 256.0);
        if (transparencia_protesis != 0)
            c.a *= Semi(texc.z);
        gl_FragColor = c;
    } else {
        // Overlays, and the lit modes coloured per vertex.
        gl_FragColor = color;
    }
}
