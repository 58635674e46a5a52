#version 120
// Volume slab fragment shader: samples the patient volume.
uniform sampler3D textura;
varying vec3 texc;

void main()
{
    float g = texture3D(textura, texc).r;
    gl_FragColor = vec4(g, g, g, g);
}
